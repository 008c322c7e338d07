// OLE for the editor on Windows: a start initialises the thread's OLE and its stop undoes it;
// on a thread that the host put into the multithreaded apartment the start changes nothing and
// the stop leaves the host's OLE alone.
#include "platform/Ole.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <thread>

namespace
{
// Runs check on a thread of its own, so that each case starts without OLE.
template <typename Check> void onFreshThread(Check check)
{
    std::thread(check).join();
}
} // namespace

TEST(Ole, StartInitialisesTheThreadAndStopUndoesIt)
{
    onFreshThread(
        []
        {
            platform::oleStart();
            // Already initialised as a single-threaded apartment: S_FALSE, one more to undo.
            EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
            ::CoUninitialize();
            platform::oleStop();
            // Nothing left: the thread may choose the multithreaded apartment again.
            const HRESULT again = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            EXPECT_EQ(again, S_OK);
            if (SUCCEEDED(again))
                ::CoUninitialize();
        });
}

TEST(Ole, OnAHostThreadInTheMultithreadedApartmentStartAndStopChangeNothing)
{
    onFreshThread(
        []
        {
            ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
            platform::oleStart(); // RPC_E_CHANGED_MODE inside
            platform::oleStop();
            // The host's apartment is still there, still multithreaded.
            EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
            ::CoUninitialize();
            ::CoUninitialize();
        });
}

TEST(Ole, AStopWithoutAStartOnThisThreadDoesNothing)
{
    onFreshThread(
        []
        {
            ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
            platform::oleStop();
            EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
            ::CoUninitialize();
            ::CoUninitialize();
        });
}
