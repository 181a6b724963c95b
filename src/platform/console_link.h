// The link through which a parent process shows and drives a dedicated server's console.
#pragma once

// Descriptors inherited from the parent. It puts a request into the shared file and signals request_ready; the answer
// is in the file once request_done is signalled. The two events are eventfds.
struct console_link_handles {
    int shared_file = 0;
    int request_ready = 0;
    int request_done = 0;
};

// Starts the thread that serves the requests, unless a descriptor is 0. Failures are written to the terminal.
void ConShare_Init(const console_link_handles& handles);

void ConShare_Shutdown();
