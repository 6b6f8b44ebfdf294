// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/PasswordDialog.h"

#include "ui/ResourceText.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

#include <memory>

namespace folvara::ui
{

// Builds the password question and, for callers that can block, runs it and returns the answer.
// AskPassword uses the same builder, so both ways of asking show the same texts.
QInputDialog* MakePasswordDialog(QWidget* owner, const QString& sourcePath, int attempt)
{
    auto* dialog = new QInputDialog(owner);
    dialog->setObjectName(QStringLiteral("passwordDialog"));
    dialog->setWindowTitle(ResourceText(IDS_PASSWORD_TITLE));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Password);
    QString prompt = ResourceText(IDS_PASSWORD_PROMPT).arg(QFileInfo(sourcePath).fileName());
    if (attempt > 1)
        prompt = ResourceText(IDS_PASSWORD_WRONG) + u'\n' + prompt;
    dialog->setLabelText(prompt);
    return dialog;
}

std::optional<QString> AskPassword(QWidget* owner, const QString& sourcePath, int attempt)
{
    // The owner would keep the dialog as its child until it is destroyed itself; the unique_ptr
    // deletes it on return.
    const std::unique_ptr<QInputDialog> dialog(MakePasswordDialog(owner, sourcePath, attempt));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty password that was accepted is still an answer, unlike nullopt for cancel.
    return dialog->textValue();
}

} // namespace folvara::ui
