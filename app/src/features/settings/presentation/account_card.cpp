/*
 * Builds the account card from precomputed texts: a white card holding one row, with a 48-pixel
 * avatar showing the initial on the left and a column with the bold name over the muted e-mail
 * taking the rest of the width. The card only displays the texts; it reads no user and offers no
 * action.
 */
#include "features/settings/presentation/account_card.h"

#include "ui/avatar.h"
#include "ui/card.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace venkora {

namespace {

// Plain text format keeps a name or e-mail that contains markup characters from being rendered as
// rich text.
QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

QWidget* buildAccountCard(const AccountCardTexts& texts, QWidget* parent) {
    using namespace ui::theme;
    auto* card = ui::whiteCard(QStringLiteral("accountCard"), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);
    auto* avatar = new ui::Avatar(48, card);
    avatar->setObjectName(QStringLiteral("accountAvatar"));
    avatar->setLetter(texts.avatarLetter);
    row->addWidget(avatar);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* name = plainLabel(texts.name, QStringLiteral("accountName"), card);
    setTextStyle(name, Type::TitleMedium, kOnSurface, Bold);
    col->addWidget(name);
    auto* email = plainLabel(texts.email, QStringLiteral("accountEmail"), card);
    setTextStyle(email, Type::BodyMedium, kMutedText);
    col->addWidget(email);
    // Stretch 1 gives the text column all leftover width, so the avatar keeps its fixed size.
    row->addLayout(col, 1);
    return card;
}

}  // namespace venkora
