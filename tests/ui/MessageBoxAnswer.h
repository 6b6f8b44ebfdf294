// Answers the next modal message box from a timer, as a user would: records
// its text and clicks button, or presses Enter (the default button) when
// button is NoButton. Keeps looking until one shows or the answer object
// goes, so a box that never comes leaves nothing behind.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

struct MessageBoxAnswer {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    bool shown = false;

    QPointer<QTimer> watcher;
    ~MessageBoxAnswer() { delete watcher.data(); }
};

inline std::shared_ptr<MessageBoxAnswer> AnswerNextMessageBox(QMessageBox::StandardButton button)
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    auto* timer = new QTimer(qApp);
    answer->watcher = timer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [weakAnswer = std::weak_ptr(answer), timer, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const std::shared_ptr<MessageBoxAnswer> answer = weakAnswer.lock();
        if (!box || !answer)
            return;
        answer->text = box->text();
        answer->icon = box->icon();
        answer->title = box->windowTitle();
        answer->shown = true;
        timer->stop();
        timer->deleteLater();
        if (button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(button)->click();
    });
    timer->start();
    return answer;
}
