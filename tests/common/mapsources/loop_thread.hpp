// SPDX-License-Identifier: GPL-3.0-or-later
// A thread running its own GLib main context, so servers on it answer while the test
// thread makes blocking requests.
#pragma once

#include <glib.h>

#include <functional>
#include <future>
#include <thread>

class LoopThread {
 public:
  LoopThread() : ctx_(g_main_context_new()), loop_(g_main_loop_new(ctx_, FALSE)) {
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(ctx_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(ctx_);
    });
  }
  ~LoopThread() {
    run([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(ctx_);
  }
  // Runs `fn` on the thread, with its context as thread default, and waits for it.
  void run(std::function<void()> fn) {
    std::promise<void> done;
    struct Call {
      std::function<void()>* fn;
      std::promise<void>* done;
    } call{&fn, &done};
    g_main_context_invoke(
        ctx_,
        [](gpointer p) -> gboolean {
          auto* c = static_cast<Call*>(p);
          (*c->fn)();
          c->done->set_value();
          return G_SOURCE_REMOVE;
        },
        &call);
    done.get_future().wait();
  }

 private:
  GMainContext* ctx_;
  GMainLoop* loop_;
  std::thread thread_;
};
