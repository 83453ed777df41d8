#pragma once
// A background thread for work that would otherwise hold the UI thread: reading and decoding a
// file, for instance. Jobs run one after another, first in, first out; each one's result, or
// its exception, arrives through a QFuture that a coroutine awaits on its own thread:
//
//   auto decoding = worker.run([bytes] { return decode(bytes); });
//   const Plan plan = co_await decoding;
//
// A job must not touch widgets or objects of the UI thread. The thread starts with the first
// job; the destructor lets the queued jobs run, then joins it. It is the serial worker the
// database layer runs its connection on.

#include "support/serial_worker.h"

namespace state {

// A class of its own rather than an alias, so that headers can declare it ahead.
class Worker : public support::SerialWorker {
public:
    using SerialWorker::SerialWorker;
};

}  // namespace state
