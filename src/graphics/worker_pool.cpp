// The worker pool: the calling thread is worker 0, a pool thread is worker 1. A generation
// counter under one mutex hands out jobs; the caller waits until the pool thread is done.
#include "graphics/worker_pool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "platform/threads.h"

namespace vt {

// In the shown code, jobs, generation, pending and stop are read and written only while mutex is
// held.
struct WorkerPool {
  int count = 1;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable start;
  std::condition_variable done;
  uint64_t generation = 0;
  int pending = 0;
  bool stop = false;
  std::vector<Job> jobs;

  void Work(int w) {
    // This matches the starting generation of 0, so a worker waits until the first RunJob bumps
    // the generation or stop is set.
    uint64_t seen = 0;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        start.wait(lock, [&] { return stop || generation != seen; });
        if (stop) return;
        seen = generation;
        // The job is copied while the lock is held, so the caller can overwrite jobs for the next
        // generation once pending reaches 0.
        job = jobs[size_t(w)];
      }
      RunJobBody(job);
      std::lock_guard lock(mutex);
      if (--pending == 0) done.notify_one();
    }
  }
};

GraphicsState::GraphicsState() = default;
GraphicsState::~GraphicsState() {
  if (pool) {
    {
      std::lock_guard lock(pool->mutex);
      pool->stop = true;
    }
    pool->start.notify_all();
    for (std::thread& t : pool->threads) t.join();
  }
}

void StartWorkerPool(Engine& e) {
  if (e.graphics.pool) return;
  auto pool = std::make_unique<WorkerPool>();
  // There are two workers only when the host has threads and at least two are configured; with one
  // worker no thread is started.
  pool->count = kHostHasThreads && e.life.worker_count >= 2 ? 2 : 1;
  pool->jobs.resize(size_t(pool->count));
  WorkerPool* p = pool.get();
  // The threads keep the raw pointer, and moving the unique_ptr afterwards leaves the object at
  // the same address.
  for (int w = 1; w < pool->count; ++w) pool->threads.emplace_back([p, w] { p->Work(w); });
  e.graphics.pool = std::move(pool);
}

void StopWorkerPool(Engine& e) {
  WorkerPool* p = e.graphics.pool.get();
  if (!p) return;
  {
    std::lock_guard lock(p->mutex);
    p->stop = true;
  }
  p->start.notify_all();
  for (std::thread& t : p->threads) t.join();
  e.graphics.pool.reset();
}

int WorkerCount(const Engine& e) { return e.graphics.pool ? e.graphics.pool->count : 1; }

void RunJob(Engine& e, const Job& job, int32_t first_row, int32_t rows) {
  WorkerPool* p = e.graphics.pool.get();
  int n = p ? p->count : 1;
  // A job too small to share is not worth a wake-up.
  if (rows < 2) n = 1;
  auto job_for = [&](int w) {
    Job j = job;
    j.worker = w;
    // Worker 0 takes rows/n rows: with 5 rows, worker 0 does [0, 2) and worker 1 does [2, 5), both
    // offset by first_row.
    RowRange r = SplitRows(rows, n, w);
    j.row_begin = first_row + r.begin;
    j.row_end = first_row + r.end;
    return j;
  };
  if (n == 1) {
    RunJobBody(job_for(0));
    return;
  }
  {
    // Jobs, pending and generation are all set before the notify, so a worker that wakes early
    // still sees the new generation.
    std::lock_guard lock(p->mutex);
    for (int w = 1; w < n; ++w) p->jobs[size_t(w)] = job_for(w);
    p->pending = n - 1;
    ++p->generation;
  }
  p->start.notify_all();
  RunJobBody(job_for(0));
  std::unique_lock lock(p->mutex);
  // The call returns only after the pool thread's decrement, so the job and everything it points
  // to stay valid while it is in use.
  p->done.wait(lock, [&] { return p->pending == 0; });
}

}  // namespace vt
