#pragma once
// A FIFO that nothing writes to, for the readers that must refuse it: opening one for reading
// waits for a writer, so a reader that does would hold its thread for good. The reader is run
// on a thread of its own and given a few seconds; one that is still waiting then is set free
// by a writer that comes and goes, so the test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace fifo_fixture {

class Fifo {
  public:
    explicit Fifo(const std::filesystem::path& path) : m_path(path.string()) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
    }
    ~Fifo() { ::unlink(m_path.c_str()); }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool Made() const { return m_made; }
    const std::string& Path() const { return m_path; }

    // True when read returned within the time, without a writer.
    bool ReturnsWithoutAWriter(const std::function<void()>& read) const {
        std::future<void> done = std::async(std::launch::async, read);
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
            done.get();
            return true;
        }
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // Succeeds only while a reader waits in its open; closing again gives it the end.
            const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        done.get();
        return false;
    }

  private:
    std::string m_path;
    bool m_made = false;
};

} // namespace fifo_fixture
