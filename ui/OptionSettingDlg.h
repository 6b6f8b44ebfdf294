// SPDX-License-Identifier: AGPL-3.0-or-later
// The settings dialog: the three content switches and the output folder.
// It loads the stored settings when made. OK makes the output folder with
// every missing level ("~" is the home folder) and saves; when the folder
// cannot be made it warns with the path and the reason, saves nothing and
// stays open. Cancel saves nothing. Open shows the folder typed in the
// field; folder names are completed as they are typed; every switch says
// what it does in its tooltip.
//
// UI thread only; made on the stack of the Settings command and run modally.
#pragma once

#include "app/OptionSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class COptionSettingDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit COptionSettingDlg(QWidget* owner);

    const COptionSettings& Settings() const { return m_settings; }

    QCheckBox* IgnoreImagesBox() const { return m_ignoreImages; }
    QCheckBox* IgnoreFontSizeBox() const { return m_ignoreFontSize; }
    QCheckBox* IgnoreFontColorBox() const { return m_ignoreFontColor; }
    QCheckBox* KeepLinesBox() const { return m_keepLines; }
    QCheckBox* CoverFromFirstPageBox() const { return m_coverFromFirstPage; }
    QCheckBox* ScanTextBox() const { return m_scanText; }
    // Items in the order of the values: automatic, always, never.
    QComboBox* PagesAsPicturesBox() const { return m_pagesAsPictures; }
    // Items in the order of the format values: MOBI, EPUB.
    QComboBox* BookFormatBox() const { return m_bookFormat; }
    QSpinBox* FilesAtOnceBox() const { return m_filesAtOnce; }
    QLineEdit* OutputPathEdit() const { return m_outputPath; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

  private:
    void OnBrowse();
    void OnOpen();
    void OnOk();

    COptionSettings m_settings;
    QCheckBox* m_ignoreImages;
    QCheckBox* m_ignoreFontSize;
    QCheckBox* m_ignoreFontColor;
    QCheckBox* m_keepLines;
    QCheckBox* m_coverFromFirstPage;
    QCheckBox* m_scanText;
    QComboBox* m_pagesAsPictures;
    QComboBox* m_bookFormat;
    QSpinBox* m_filesAtOnce;
    QLineEdit* m_outputPath;
    QPushButton* m_browse;
    QPushButton* m_open;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
