# The project's version for the code (generated/UnduloVersion.h, target undulo_version) and for
# the Windows version resources (undulo_version_resource).
configure_file(${PROJECT_SOURCE_DIR}/cmake/UnduloVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/UnduloVersion.h @ONLY)
add_library(undulo_version INTERFACE)
target_include_directories(undulo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The year the copyright notices name.
set(UNDULO_COPYRIGHT_YEAR 2027)
# The vendor the plug-in reports, the holder of the copyright.
set(UNDULO_VENDOR "Velmora International")

# undulo_version_resource(<target> <file name> <description> <VFT_APP|VFT_DLL>)
# Adds a VERSIONINFO resource with the project's version to a Windows target (nothing elsewhere).
function(undulo_version_resource target file_name description file_type)
    if(NOT WIN32)
        return()
    endif()
    set(UNDULO_RC_FILE_NAME ${file_name})
    set(UNDULO_RC_DESCRIPTION ${description})
    set(UNDULO_RC_FILE_TYPE ${file_type})
    set(version_patch 0)
    if(PROJECT_VERSION_PATCH)
        set(version_patch ${PROJECT_VERSION_PATCH})
    endif()
    set(UNDULO_RC_VERSION_NUMBERS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${version_patch},0")
    set(script ${PROJECT_BINARY_DIR}/generated/${target}-version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/Version.rc.in ${script} @ONLY)
    target_sources(${target} PRIVATE ${script})
endfunction()
