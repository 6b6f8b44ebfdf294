// Answers the next modal message box from a timer, as a user would: records
// its text and clicks button, or presses Enter (the default button) when
// button is NoButton. Keeps trying until one shows.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <memory>

struct MessageBoxAnswer {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    bool shown = false;
};

inline std::shared_ptr<MessageBoxAnswer> AnswerNextMessageBox(QMessageBox::StandardButton button)
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [answer, timer, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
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
