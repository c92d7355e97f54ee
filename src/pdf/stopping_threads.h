#pragma once
// Worker threads that are told to stop and joined on every way out of the
// scope that runs them, a failure included. Internal to this folder.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace korvelin::pdf::detail {

// On destruction sets `stop` under `mutex`, wakes every waiter on
// `changed`, and joins the threads.
struct StoppingThreads {
  std::vector<std::thread> threads;
  std::mutex& mutex;
  std::condition_variable& changed;
  bool& stop;
  ~StoppingThreads() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& t : threads)
      t.join();
  }
};

}  // namespace korvelin::pdf::detail
