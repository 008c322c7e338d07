#include "host/COutputFile.h"

#include "host/CHostError.h"
#include "host/HostSystem.h"
#include "host/Utf8Path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

namespace
{
// The outputs in progress, so that an interrupt can remove their temporary files and knows
// whether the run has already done its work. Every change is made under the lock, and so is
// every rename that puts an output in place: an interrupt comes before or after it, never
// in between.
std::mutex g_mutex;
std::set<std::string> g_named; // temporary files with a name, removed on an interrupt
int g_nPending = 0;            // temporaries neither committed nor removed
int g_nCommitted = 0;          // outputs put in place
int g_nDeferred = 0;           // the exit code of an interrupt that came after the work

constexpr int kNameTries = 100;

// A hidden name beside the target, not yet taken as far as anyone knows.
std::string hiddenCandidate(const std::filesystem::path& folder, const std::string& name)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "%08x", static_cast<unsigned>(random()));
    return utf8Of(folder / pathOf("." + name + ".undulo-" + suffix));
}

std::string systemMessage(int error)
{
    return std::generic_category().message(error);
}

const char* interruptName(int exitCode)
{
    switch (exitCode)
    {
    case 130:
        return "interrupted";
    case 129:
        return "hung up";
    default:
        return "terminated";
    }
}

// Removes every named temporary and ends the process; the lock is held (and kept, so that
// no rename starts and no temporary appears).
[[noreturn]] void exitInterrupted(int exitCode)
{
    std::error_code error;
    for (const std::string& path : g_named)
        std::filesystem::remove(pathOf(path), error);
    // Unbuffered: another thread may hold the lock of stderr's buffer.
    hostSystem::writeError(std::string(hostSystem::isErrorTerminal() ? "\n" : "") +
                           "undulo-host: " + interruptName(exitCode) + "\n");
    std::_Exit(exitCode);
}

// The file a symbolic link leads to; throws CHostError when it leads nowhere.
std::filesystem::path followLink(const std::string& path)
{
    const std::filesystem::path link = pathOf(path);
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(link, error);
    if (!error)
        return target;
    if (error == std::errc::too_many_symbolic_link_levels)
        throw CHostError("cannot write '" + path + "': its symbolic links lead round in a loop");
    if (error == std::errc::no_such_file_or_directory)
    {
        std::error_code readError;
        const std::filesystem::path points = std::filesystem::read_symlink(link, readError);
        throw CHostError("cannot write '" + path + "': it is a symbolic link to '" +
                         utf8Of(points) + "', which does not exist");
    }
    throw CHostError("cannot write '" + path +
                     "': its symbolic link cannot be followed: " + error.message());
}
} // namespace

COutputFile::COutputFile(const std::string& path) : m_path(path)
{
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (g_nDeferred != 0)
            exitInterrupted(g_nDeferred);
    }
    if (isStandardOutput())
        return;
    std::error_code error;
    std::filesystem::path target = pathOf(path);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)))
        target = followLink(path);
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status))
        throw CHostError("cannot write '" + path + "': it is a folder");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return; // a pipe or a device: written as it is
    m_target = utf8Of(target);
    m_bReplaces = std::filesystem::exists(status);
    createTemporary(utf8Of(target.parent_path()), utf8Of(target.filename()));
    // The new file gets the permissions the old one had.
    if (m_bReplaces)
        std::filesystem::permissions(pathOf(m_writePath), status.permissions(), error);
}

void COutputFile::createTemporary(const std::string& folder, const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    m_nUnnamed = hostSystem::createUnnamedFile(folder);
    if (m_nUnnamed >= 0)
        m_writePath = hostSystem::unnamedFilePath(m_nUnnamed);
    else
    {
        const std::filesystem::path folderPath = pathOf(folder.empty() ? "." : folder);
        std::error_code error;
        for (int nTry = 0; nTry < kNameTries && m_named.empty(); ++nTry)
        {
            const std::string candidate = hiddenCandidate(pathOf(folder), name);
            if (hostSystem::createNewFile(candidate))
                m_named = candidate;
            else if (!std::filesystem::is_directory(folderPath, error))
                break;
        }
        if (m_named.empty())
            throw CHostError("cannot create '" + m_path + "': " +
                             (std::filesystem::is_directory(folderPath, error)
                                  ? "no file can be made in its folder"
                                  : "its folder '" + folder + "' does not exist"));
        g_named.insert(m_named);
        m_writePath = m_named;
    }
    m_bPending = true;
    ++g_nPending;
}

COutputFile::~COutputFile()
{
    releaseReplaced();
    if (!m_bPending)
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (!m_named.empty())
    {
        std::error_code error;
        std::filesystem::remove(pathOf(m_named), error);
        g_named.erase(m_named);
    }
    hostSystem::closeUnnamedFile(m_nUnnamed);
    --g_nPending;
}

void COutputFile::putUnnamedInPlace()
{
    // A new file takes its name at once; a taken name is replaced through a hidden one.
    if (!m_bReplaces)
    {
        const int nError = hostSystem::nameUnnamedFile(m_nUnnamed, m_target);
        if (nError == 0)
            return;
        if (nError != EEXIST)
            throw CHostError("cannot create '" + m_path + "': " + systemMessage(nError));
    }
    const std::filesystem::path target = pathOf(m_target);
    std::string named;
    for (int nTry = 0; nTry < kNameTries && named.empty(); ++nTry)
    {
        const std::string candidate =
            hiddenCandidate(target.parent_path(), utf8Of(target.filename()));
        const int nError = hostSystem::nameUnnamedFile(m_nUnnamed, candidate);
        if (nError == 0)
            named = candidate;
        else if (nError != EEXIST)
            throw CHostError("cannot replace '" + m_path + "': " + systemMessage(nError));
    }
    if (named.empty())
        throw CHostError("cannot replace '" + m_path + "': no file can be made in its folder");
    holdReplaced();
    std::error_code error;
    std::filesystem::rename(pathOf(named), target, error);
    if (error)
    {
        std::error_code removeError;
        std::filesystem::remove(pathOf(named), removeError);
        throw CHostError("cannot replace '" + m_path + "': " + error.message());
    }
}

void COutputFile::commit()
{
    if (!m_bPending)
        return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (m_nUnnamed >= 0)
        putUnnamedInPlace();
    else
    {
        holdReplaced();
        std::error_code error;
        std::filesystem::rename(pathOf(m_named), pathOf(m_target), error);
        if (error)
            throw CHostError("cannot replace '" + m_path + "': " + error.message());
        g_named.erase(m_named);
        m_named.clear();
    }
    hostSystem::closeUnnamedFile(m_nUnnamed);
    m_nUnnamed = -1;
    m_bPending = false;
    --g_nPending;
    ++g_nCommitted;
}

void COutputFile::holdReplaced()
{
    if (m_bReplaces && m_nReplaced < 0)
        m_nReplaced = hostSystem::holdFile(m_target);
}

void COutputFile::releaseReplaced()
{
    hostSystem::releaseFile(m_nReplaced);
    m_nReplaced = -1;
}

void COutputFile::onInterrupt(int exitCode)
{
    g_mutex.lock();
    if (g_nPending == 0 && g_nCommitted > 0)
    {
        if (g_nDeferred == 0)
            g_nDeferred = exitCode;
        g_mutex.unlock();
        return;
    }
    exitInterrupted(exitCode);
}
