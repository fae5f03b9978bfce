// The crack of one simulated cylinder recorded from several start angles
// and stream bases while every core is busy with other processes: how late
// the acquisition thread reads the stream changes no angle and no thread.
// It loads the machine, so it runs alone.

#include "instruments/tests/AcquisitionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Every core busy with a spinning process, for as long as it lives.
class BusyCores
{
public:
    BusyCores()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
        {
            const pid_t pid = ::fork();
            if (pid == 0)
            {
                // A test that is killed takes its load with it.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                m_children.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (pid_t pid : m_children)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            ::waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    std::size_t Count() const { return m_children.size(); }

private:
    std::vector<pid_t> m_children;
};

} // namespace

TEST_F(AcquisitionTest, TheCrackShowsAtItsAngleLessTheStreamsBaseWhileEveryCoreIsBusy)
{
    CalibrateAccelerometer();
    CalibrateWithStandard();
    const BusyCores load;
    ASSERT_GT(load.Count(), 0u);
    FindTheCrackFromSeveralStartsAndBases();
}
