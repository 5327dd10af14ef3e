#pragma once

#include <cstdint>

// The system's request that the program end (SIGTERM, SIGINT, SIGHUP: a session that ends, a
// terminal that closes, Ctrl+C) reaches the program as the platform's own request does: as
// WM_CLOSE to each of its visible windows, at the next message pump, so that the program asks
// its game and shuts down in order. A request that comes before any window is shown waits for
// one. A second signal of the same kind ends the process as the signal does by default.
// Requests are taken on the thread that enabled them: a signal that reaches another thread is
// passed on to it.
void HostEnableCloseRequests();

// Whether HostEnableCloseRequests was called: the process takes the signals as requests.
bool HostCloseRequestsEnabled();

// Whether a request waits; true once per request. Called by the message pump.
bool HostTakeCloseRequest();

// Whether a request came that the message pump has not taken yet.
bool HostCloseRequestWaits();

// Sleeps for _milliseconds, without using the processor. On the thread that takes the requests
// a request that waits, not taken by the message pump yet, ends one sleep early: the one that
// runs when it comes, else the next one. So code asleep hears a request as code in a loop does,
// once, as the break into it comes once. A request taken already cuts nothing short, and one
// that has cut a sleep cuts no other: code that swallows the break and sleeps again sleeps its
// whole time, until another request comes. False when a request ended the sleep early.
bool HostSleepUnlessCloseRequest( std::uint32_t _milliseconds );

// A code stuck in a loop never returns to the message pump: _interrupt is called at each
// request, inside the signal handler on the thread that enabled the requests, so that it can
// break into such code. It may only make async-signal-safe calls. Null stops the calls. The
// handlers are put back in place too, as they stand after the requests so far, since whoever
// sets the call may have replaced them with its own.
typedef void (*HostCloseRequestInterrupt)();

void HostSetCloseRequestInterrupt( HostCloseRequestInterrupt _interrupt );
