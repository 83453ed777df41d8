#pragma once
// The texts the router shows the user itself. They read in neutral English
// until the application gives its own with setTexts() at start, before the
// library is first used; they are read from any thread.

#include <QString>

namespace router {

struct Texts {
    // The plain pages shown when the application builds none of its own.
    QString notFoundTitle = QStringLiteral("Page not found");
    QString errorTitle = QStringLiteral("Something went wrong");
    // The error page's message when redirects do not settle; %1: the limit.
    QString tooManyRedirects = QStringLiteral("Too many redirects (more than %1).");
};

// A copy of the texts in force.
Texts texts();
void setTexts(const Texts& texts);

}  // namespace router
