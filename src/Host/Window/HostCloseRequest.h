#pragma once

// The system's request that the program end (SIGTERM, SIGINT, SIGHUP: a session that ends, a
// terminal that closes, Ctrl+C) reaches the program as the platform's own request does: as
// WM_CLOSE to each of its visible windows, at the next message pump, so that the program asks
// its game and shuts down in order. A request that comes before any window is shown waits for
// one. A second request ends the process as the signal does by default.
void HostEnableCloseRequests();

// Whether a request waits; true once per request. Called by the message pump.
bool HostTakeCloseRequest();
