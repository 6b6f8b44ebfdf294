// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/PasswordDialog.h"

#include "ui/ResourceText.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace folvara::ui
{

std::optional<QString> AskPassword(QWidget* owner, const QString& sourcePath, int attempt)
{
    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("passwordDialog"));
    dialog.setWindowTitle(ResourceText(IDS_PASSWORD_TITLE));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    QString prompt = ResourceText(IDS_PASSWORD_PROMPT).arg(QFileInfo(sourcePath).fileName());
    if (attempt > 1)
        prompt = ResourceText(IDS_PASSWORD_WRONG) + u'\n' + prompt;
    dialog.setLabelText(prompt);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace folvara::ui
