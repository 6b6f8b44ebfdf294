// SPDX-License-Identifier: AGPL-3.0-or-later
// Answers the next modal message box as a user would: records its text and
// clicks button, or presses Enter (the default button) when button is
// NoButton. The watch ends with the returned answer.
#pragma once

#include "tests/ui/ModalWatcher.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <memory>

struct MessageBoxAnswer {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    bool shown = false;
    std::shared_ptr<ModalWatcher> watcher;
};

inline std::shared_ptr<MessageBoxAnswer> AnswerNextMessageBox(QMessageBox::StandardButton button)
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    answer->watcher = OnNextModal<QMessageBox>([weakAnswer = std::weak_ptr(answer), button](QMessageBox* box) {
        if (const std::shared_ptr<MessageBoxAnswer> answer = weakAnswer.lock()) {
            answer->text = box->text();
            answer->icon = box->icon();
            answer->title = box->windowTitle();
            answer->shown = true;
        }
        if (button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(button)->click();
    });
    return answer;
}
