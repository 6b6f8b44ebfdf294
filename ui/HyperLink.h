// SPDX-License-Identifier: AGPL-3.0-or-later
// A text in link blue (RGB 0, 0, 255; the palette's link colour when the
// palette is dark) with the hand cursor over it that reports clicks; the
// about dialog's home page address.
//
// UI thread only.
#pragma once

#include <QLabel>

class CHyperLink : public QLabel
{
    Q_OBJECT

  public:
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr);

  signals:
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ApplyLinkColour();
};
