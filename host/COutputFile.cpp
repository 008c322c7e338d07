/*
 * Lets an output file be written under a temporary name and put in place only when complete. The
 * constructor creates the temporary beside the target, commit() renames it over the target, and
 * the destructor removes it if no commit succeeded. An empty m_temporary means there is nothing to
 * rename or remove, as for standard output, pipes and devices. The set of temporaries, shared
 * under g_mutex, lets removeAllAndExit() clean up for all outputs at once.
 */
#include "host/COutputFile.h"

#include "host/CHostError.h"
#include "host/HostSystem.h"
#include "host/Utf8Path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>

namespace
{
// The temporary files of every output in progress, so that an interrupt can remove them.
std::mutex g_mutex;
// Holds a path from its file's creation until the rename or removal; touched only with g_mutex
// held.
std::set<std::string> g_temporaries;

std::string describe(const std::error_code& error)
{
    return error.message();
}
} // namespace

COutputFile::COutputFile(const std::string& path) : m_path(path)
{
    if (isStandardOutput())
        return;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(pathOf(path), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return; // a pipe or a device: written as it is
    std::filesystem::path target = pathOf(path);
    // A symbolic link is followed to its file, so that the later rename replaces that file and
    // leaves the link in place.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)))
        target = std::filesystem::canonical(target, error);
    m_target = utf8Of(target);
    // The temporary goes into the target's own folder, because a rename cannot cross file systems.
    const std::filesystem::path folder = target.parent_path();
    std::random_device random;
    // A name that cannot be created is followed by another random one, up to 100 times, unless the
    // folder itself is missing. For "out.wav" a name looks like ".out.wav.undulo-1a2b3c4d".
    for (int nTry = 0; nTry < 100 && m_temporary.empty(); ++nTry)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "%08x", static_cast<unsigned>(random()));
        std::string name = ".";
        name.append(utf8Of(target.filename())).append(".undulo-").append(suffix);
        const std::string candidate = utf8Of(folder / pathOf(name));
        // Creation and registration happen under one lock, so an interrupt cannot fall between
        // them and leave an unlisted file behind.
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (hostSystem::createNewFile(candidate))
        {
            m_temporary = candidate;
            g_temporaries.insert(candidate);
        }
        else if (!std::filesystem::exists(folder, error) ||
                 !std::filesystem::is_directory(folder, error))
            break;
    }
    if (m_temporary.empty())
        throw CHostError("cannot create '" + path + "': " +
                         (std::filesystem::is_directory(folder, error)
                              ? "no file can be made in its folder"
                              : "its folder '" + utf8Of(folder) + "' does not exist"));
    // The new file gets the permissions the old one had.
    m_bReplaces = std::filesystem::exists(status);
    if (m_bReplaces)
        std::filesystem::permissions(pathOf(m_temporary), status.permissions(), error);
}

COutputFile::~COutputFile()
{
    if (m_temporary.empty())
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    // With an error code the removal does not throw, as a destructor must not.
    std::error_code error;
    std::filesystem::remove(pathOf(m_temporary), error);
    g_temporaries.erase(m_temporary);
}

void COutputFile::commit()
{
    if (m_temporary.empty())
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::error_code error;
    std::filesystem::rename(pathOf(m_temporary), pathOf(m_target), error);
    // On failure m_temporary stays set, so the destructor still removes the file.
    if (error)
        throw CHostError("cannot replace '" + m_path + "': " + describe(error));
    g_temporaries.erase(m_temporary);
    m_temporary.clear();
}

void COutputFile::removeAllAndExit(int exitCode)
{
    // Holding the lock to the end keeps a rename from starting or a temporary from appearing.
    g_mutex.lock();
    std::error_code error;
    for (const std::string& path : g_temporaries)
        std::filesystem::remove(pathOf(path), error);
    // Unbuffered: another thread may hold the lock of stderr's buffer.
    hostSystem::writeError(std::string(hostSystem::isErrorTerminal() ? "\n" : "") +
                           "undulo-host: " + (exitCode == 130 ? "interrupted" : "terminated") +
                           "\n");
    // Ends the process without running destructors or flushing stdio buffers; the mutex stays
    // locked, so threads waiting for it do not go on.
    std::_Exit(exitCode);
}
