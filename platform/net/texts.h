#pragma once
// The texts the network layer shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace net {

struct Texts {
    // An answer over the size limit; %1: the limit in bytes.
    QString responseTooLarge = QStringLiteral("The server's answer is larger than %1 bytes");
    // An answer whose body did not arrive whole; %1: the reason.
    QString responseCut = QStringLiteral("The server's answer was cut off: %1");
    // The reason given to responseCut when the connection closed quietly before the announced
    // length arrived; %1: bytes received, %2: bytes announced.
    QString bodyShort = QStringLiteral("%1 of %2 bytes arrived");
    // A request that changes something (a POST) whose answer was lost: the connection closed
    // before the server answered. It is not sent again, since the server may have done it.
    QString answerLost = QStringLiteral(
        "The connection closed before the server answered; the request was not sent again, "
        "since the server may have received it");
    // A request cut off by its timeout; %1: seconds, %2: the network's reason.
    QString timedOut = QStringLiteral("The connection timed out (%1 seconds): %2");
    // The sign-in flow's authorisation address is not http(s).
    QString invalidAuthorizationUrl =
        QStringLiteral("The sign-in page address is not valid (it must be http or https).");
    // The loopback port is taken; %1: the port, %2: the system's reason.
    QString portUnavailable = QStringLiteral(
        "Port %1 on this computer cannot be used for signing in (%2). "
        "Close the other program using it, then try again.");
    // The system's reasons for a port that cannot be listened on, where they can be named; any
    // other reason is the system's own text.
    QString portInUse = QStringLiteral("another program is using it");
    QString portNotPermitted = QStringLiteral("this user may not use it");
    // The browser could not be started for the sign-in.
    QString browserNotOpened = QStringLiteral("The browser could not be opened for signing in.");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace net
