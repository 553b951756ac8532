/*
 * All InterruptGate objects share one process-wide mutex, held from constructor to destructor; it
 * is not recursive, so a thread must not nest two gates.
 */
#include "base/interrupt_gate.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace kodra {
namespace {

std::timed_mutex g_gate;
std::atomic<bool> g_ending{false};

}  // namespace

InterruptGate::InterruptGate() { g_gate.lock(); }
InterruptGate::~InterruptGate() { g_gate.unlock(); }
bool InterruptGate::ending() const { return g_ending.load(); }

void close_interrupt_gate() {
  g_ending.store(true);
  (void)g_gate.try_lock_for(std::chrono::seconds(1));
}

}  // namespace kodra
