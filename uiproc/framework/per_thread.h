// State the dialog framework keeps for each thread that runs a sheet's
// dialogs, so that two sheets on two threads never share it. Held in a
// process-wide list under a lock rather than in thread-local objects: a
// library whose thread-local objects need destroying could not be unloaded.
// A thread's state lives until Clear (the library's detach) or the end of
// the process.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <class State>
class Ui_PerThread {
 public:
  // The calling thread's state, made on its first use.
  State& Get() {
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& entry : states_)
      if (entry.first == self) return *entry.second;
    states_.emplace_back(self, std::make_unique<State>());
    return *states_.back().second;
  }
  // Calls visit with each thread's state.
  template <class Visit>
  void ForEach(Visit visit) {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& entry : states_) visit(*entry.second);
  }
  // Drops every thread's state.
  void Clear() {
    std::vector<std::pair<std::thread::id, std::unique_ptr<State>>> gone;
    {
      std::lock_guard<std::mutex> hold(lock_);
      gone.swap(states_);
    }
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<std::thread::id, std::unique_ptr<State>>> states_;
};
