// The standard streams as the program finds them at start-up: any of them may be closed, or a pipe
// nobody reads any more.
#pragma once

namespace std_streams {
// Opens each of standard input, output and error that is closed on /dev/null, before any other
// file is opened: otherwise the next file opened (the display's connection, a trace) takes its
// number and gets the program's messages written into it. Ignores SIGPIPE, so a message to a
// pipe whose reader has gone is dropped instead of ending the program. Returns which were closed:
// bit N for file descriptor N.
unsigned guard();
}  // namespace std_streams
