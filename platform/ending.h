// How the game ends when it cannot go through its normal release: the display went away, or the
// player asked with a signal while nothing could take the request (a message box is up).
//
// Exit codes of the real game:
//   0        it ended through its release: the window closed, Quit on the menu, or SIGTERM or
//            SIGINT during start-up or play (they close the window)
//   3        the display went away (the connection to the X server was lost, or an X error such as
//            the one that follows the window being destroyed by another client): the sound was
//            stopped first, nothing else was released
//   128 + N  signal N (SIGTERM, SIGINT) came while the game could not take it: a message box was
//            up, the game's loop did not take it within kCloseGraceMs (held up by a flood of
//            events the window system hands over faster than they can be handled, or a call
//            that never returns), or it was the second one
#pragma once

namespace ending {

constexpr int kDisplayLost = 3;

// Something to stop before the process ends without its release (the sound device's thread).
// At most a few; called in the order they were added, from whichever thread ends the game.
void add_stopper(void (*stop)());
void remove_stopper(void (*stop)());

// Stops what was added, writes line (one line, with its newline) to standard error and ends the
// process at once with code: no destructor and no exit handler runs.
[[noreturn]] void now(int code, const char* line);

// From now on SIGTERM and SIGINT are taken by a thread of their own: the first asks the game to
// close (signal_close_requested()), a second one, or one while a message box is up, ends the game
// at once. Call before any other thread is started.
void catch_signals();
// True once a signal has asked the game to close.
bool signal_close_requested();
// A modal message box is up while this is true: a signal cannot reach the game's loop.
void set_modal(bool up);
// The game's loop runs while this is true: it takes a signal's close request within a frame, and
// says so with close_taken(). One not taken within kCloseGraceMs of the loop's time ends the game.
constexpr long kCloseGraceMs = 1000;
void set_in_loop(bool running);
void close_taken();

}  // namespace ending
