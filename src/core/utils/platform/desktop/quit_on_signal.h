#pragma once
// SIGTERM and SIGINT (a desktop log-out, Ctrl+C in a terminal) end the event
// loop the normal way, so the downloads list and the single-copy socket are
// closed as on a quit from the window.
namespace quit_on_signal {
void install();
}
