#pragma once
// The signed-in account as a white card: a round avatar with the shown
// name's initial, the name in bold and the e-mail under it. It offers no
// action; it shows the texts it was built with.

#include "features/settings/account_info.h"

class QWidget;

namespace venkora {

// Object names: "accountCard", "accountAvatar" (its accessible name is the
// letter), "accountName", "accountEmail".
QWidget* buildAccountCard(const AccountCardTexts& texts, QWidget* parent = nullptr);

}  // namespace venkora
