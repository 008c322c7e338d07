# `cmake --install`: the plug-in into lib/vst, the LV2 bundle into lib/lv2, undulo-host into bin,
# its manual into share/man/man1 and the README into share/doc/undulo. The folders under lib are
# the ones Linux hosts search under /usr and /usr/local (not the multiarch library folder).
install(TARGETS Undulo LIBRARY DESTINATION lib/vst)
if(TARGET Undulo_lv2)
    # The binary as a target, so that a stripped install strips it too; the .ttl files beside it.
    install(TARGETS Undulo_lv2 LIBRARY DESTINATION lib/lv2/Undulo.lv2)
    install(DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/Undulo.lv2 DESTINATION lib/lv2
            FILES_MATCHING PATTERN "*.ttl")
endif()
install(TARGETS undulo-host RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/undulo)
if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/undulo-host.1 DESTINATION share/man/man1)
endif()
