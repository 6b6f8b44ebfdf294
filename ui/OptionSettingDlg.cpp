// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/OptionSettingDlg.h"

#include "app/OutputFolder.h"
#include "res/DialogTexts.h"
#include "ui/DesktopOpen.h"
#include "ui/FolderCompleter.h"
#include "ui/ResourceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

// Builds the settings dialog, fills it from m_settings and writes the choices back on OK. Browse
// puts its choice into both m_settings and the path field, Open only reads the field, and OK
// copies every control into m_settings before it tries to make the folder. Only when that works is
// the expanded path stored, the settings saved and the dialog accepted. Every fixed label and
// tooltip passes through the small helper below, which looks up the user's language.
QString Text(const char* text)
{
    return UiText(text);
}

} // namespace

// The controls are made in the initialiser list with the dialog as parent, so Qt deletes them with
// it and no destructor has to. The body lays them out, connects the buttons and then shows the
// values of m_settings.
COptionSettingDlg::COptionSettingDlg(QWidget* owner)
    : QDialog(owner), m_ignoreImages(new QCheckBox(Text(kIgnoreImagesText), this)),
      m_ignoreFontSize(new QCheckBox(Text(kIgnoreFontSizeText), this)),
      m_ignoreFontColor(new QCheckBox(Text(kIgnoreFontColorText), this)),
      m_keepLines(new QCheckBox(Text(kKeepLinesText), this)),
      m_coverFromFirstPage(new QCheckBox(Text(kCoverFromFirstPageText), this)),
      m_scanText(new QCheckBox(Text(kScanTextText), this)), m_pagesAsPictures(new QComboBox(this)),
      m_bookFormat(new QComboBox(this)), m_filesAtOnce(new QSpinBox(this)), m_outputPath(new QLineEdit(this)),
      m_browse(new QPushButton(Text(kBrowseText), this)), m_open(new QPushButton(Text(kOpenText), this)),
      m_ok(new QPushButton(Text(kOkText), this)), m_cancel(new QPushButton(Text(kCancelText), this))
{
    setWindowTitle(Text(kSettingsTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* formatGroup = new QGroupBox(Text(kOutputFormatGroup), this);
    auto* formatLayout = new QVBoxLayout(formatGroup);
    formatLayout->setContentsMargins(48, 8, 12, 8);
    formatLayout->addWidget(m_ignoreImages);
    formatLayout->addWidget(m_ignoreFontSize);
    formatLayout->addWidget(m_ignoreFontColor);
    formatLayout->addWidget(m_keepLines);
    formatLayout->addWidget(m_coverFromFirstPage);
    m_scanText->setToolTip(Text(kScanTextTip));
    formatLayout->addWidget(m_scanText);
    // Each item carries its settings value as data. Loading and saving go through that data and
    // not through the index, so neither depends on the order of the items.
    m_pagesAsPictures->addItem(Text(kPagesAsPicturesAutomatic), PagesAsPicturesAutomatic);
    m_pagesAsPictures->addItem(Text(kPagesAsPicturesAlways), PagesAsPicturesAlways);
    m_pagesAsPictures->addItem(Text(kPagesAsPicturesNever), PagesAsPicturesNever);
    m_pagesAsPictures->setToolTip(Text(kPagesAsPicturesTip));
    auto* pagesLabel = new QLabel(Text(kPagesAsPicturesLabel), this);
    pagesLabel->setBuddy(m_pagesAsPictures);
    pagesLabel->setToolTip(Text(kPagesAsPicturesTip));
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pagesLabel);
    pagesRow->addWidget(m_pagesAsPictures, 1);
    formatLayout->addLayout(pagesRow);
    m_bookFormat->addItem(Text(kMobiFormatText), OutputFormatMobi);
    m_bookFormat->addItem(Text(kEpubFormatText), OutputFormatEpub);
    formatLayout->addWidget(m_bookFormat);
    auto* filesAtOnceLabel = new QLabel(Text(kFilesAtOnceText), this);
    filesAtOnceLabel->setBuddy(m_filesAtOnce);
    // The range has to be set before the stored number goes in below, since a spin box forces a
    // value into the range it has at that moment.
    m_filesAtOnce->setRange(1, kMostFilesAtOnce);
    m_filesAtOnce->setToolTip(Text(kFilesAtOnceTip));
    filesAtOnceLabel->setToolTip(m_filesAtOnce->toolTip());
    auto* filesAtOnceRow = new QHBoxLayout;
    filesAtOnceRow->addWidget(filesAtOnceLabel);
    filesAtOnceRow->addWidget(m_filesAtOnce);
    filesAtOnceRow->addStretch();
    formatLayout->addLayout(filesAtOnceRow);

    auto* pathGroup = new QGroupBox(Text(kOutputPathGroup), this);
    auto* pathLayout = new QGridLayout(pathGroup);
    // The path field spans all four columns. The buttons sit in columns 1 and 2, and the equal
    // stretch of columns 0 and 3 keeps them centred under it.
    pathLayout->addWidget(m_outputPath, 0, 0, 1, 4);
    pathLayout->addWidget(m_browse, 1, 1);
    pathLayout->addWidget(m_open, 1, 2);
    pathLayout->setColumnStretch(0, 1);
    pathLayout->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formatGroup);
    layout->addWidget(pathGroup);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Enter is meant for OK. Push buttons in a dialog are auto-default unless told otherwise, and
    // would take Enter over while they have the focus, so the other three are switched off.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    m_browse->setAutoDefault(false);
    m_open->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &COptionSettingDlg::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &COptionSettingDlg::OnBrowse);
    connect(m_open, &QPushButton::clicked, this, &COptionSettingDlg::OnOpen);

    m_ignoreImages->setChecked(m_settings.IgnoreImages);
    m_ignoreFontSize->setChecked(m_settings.IgnoreFontSize);
    m_ignoreFontColor->setChecked(m_settings.IgnoreFontColor);
    m_keepLines->setChecked(m_settings.KeepLines);
    m_coverFromFirstPage->setChecked(m_settings.CoverFromFirstPage);
    m_scanText->setChecked(m_settings.UseScanText);
    // findData turns the stored value into an index. A value without an item gives -1, which
    // leaves the box with nothing chosen, so a new settings value needs its item above.
    m_pagesAsPictures->setCurrentIndex(m_pagesAsPictures->findData(m_settings.PagesAsPictures));
    m_bookFormat->setCurrentIndex(m_bookFormat->findData(m_settings.OutputFormat));
    m_filesAtOnce->setValue(m_settings.FilesAtOnce);
    // Separators are made native only for display; OnOpen and OnOk turn them back before they use
    // the text.
    m_outputPath->setText(QDir::toNativeSeparators(m_settings.OutputPath));
    new CFolderCompleter(m_outputPath);

    m_ignoreImages->setToolTip(Text(kIgnoreImagesTip));
    m_ignoreFontSize->setToolTip(Text(kIgnoreFontSizeTip));
    m_ignoreFontColor->setToolTip(Text(kIgnoreFontColorTip));
    m_keepLines->setToolTip(Text(kKeepLinesTip));
    m_coverFromFirstPage->setToolTip(Text(kCoverFromFirstPageTip));
    m_bookFormat->setToolTip(Text(kBookFormatTip));
    m_outputPath->setToolTip(Text(kOutputPathTip));
    m_open->setToolTip(Text(kOpenTip));
}

// The picker starts at m_settings.OutputPath, which is the stored folder or the last one chosen
// here, not a path typed since. The choice reaches the stored settings only through OnOk.
void COptionSettingDlg::OnBrowse()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, ResourceText(IDS_SELECT_OUTPUT_PATH), m_settings.OutputPath);
    // The picker returns an empty text when the user cancels; the field and m_settings then stay
    // as they were.
    if (chosen.isEmpty())
        return;
    m_settings.OutputPath = chosen;
    m_outputPath->setText(QDir::toNativeSeparators(chosen));
}

// Opens the folder typed in the field; one that is not there yet is only
// made by OK.
void COptionSettingDlg::OnOpen()
{
    // The text is expanded in the same way as in OnOk, so Open shows the folder that OK would
    // store.
    const QString folder = folvara::app::ExpandOutputFolder(QDir::fromNativeSeparators(m_outputPath->text()));
    // isDir is also false for a plain file of that name, which therefore gets the same message as
    // a missing folder.
    if (!QFileInfo(folder).isDir()) {
        QMessageBox::information(this, ResourceText(IDS_APP_TITLE),
                                 ResourceText(IDS_FOLDER_NOT_MADE_YET).arg(QDir::toNativeSeparators(folder)));
        return;
    }
    if (!OpenLocalPath(folder))
        QMessageBox::warning(this, ResourceText(IDS_APP_TITLE),
                             ResourceText(IDS_OPEN_FAILED).arg(QDir::toNativeSeparators(folder)));
}

// The controls are copied into m_settings first, so after a failed attempt it already holds the
// new switches although nothing was saved. The next OK reads all controls again.
void COptionSettingDlg::OnOk()
{
    m_settings.IgnoreImages = m_ignoreImages->isChecked();
    m_settings.IgnoreFontSize = m_ignoreFontSize->isChecked();
    m_settings.IgnoreFontColor = m_ignoreFontColor->isChecked();
    m_settings.KeepLines = m_keepLines->isChecked();
    m_settings.CoverFromFirstPage = m_coverFromFirstPage->isChecked();
    m_settings.UseScanText = m_scanText->isChecked();
    m_settings.PagesAsPictures = m_pagesAsPictures->currentData().toInt();
    m_settings.OutputFormat = m_bookFormat->currentData().toInt();
    m_settings.FilesAtOnce = m_filesAtOnce->value();
    // The field is the source of the path, even after Browse, because the user may have edited the
    // text since.
    const QString typed = QDir::fromNativeSeparators(m_outputPath->text());

    // Nothing is saved while the folder cannot be made: the rejected path
    // stays in the edit for correction, and Cancel keeps the stored settings.
    if (QString reason; !folvara::app::MakeOutputFolder(typed, &reason)) {
        // A blank path would leave a gap in the message, so it is shown as a pair of quotes; a
        // field with three spaces counts as blank too.
        const QString shown = typed.trimmed().isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(typed);
        // Both values go into one arg call, which replaces the markers in a single pass. With two
        // chained calls, a folder named "a%2b" would have the reason put into its name.
        QString warning = ResourceText(IDS_CREATE_PATH_FAILED).arg(shown, reason);
        // Done after the values are filled in, so line ends inside the reason are converted as
        // well.
        warning.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox::warning(this, ResourceText(IDS_APP_TITLE), warning);
        // Returning without accept keeps the dialog open.
        return;
    }
    // The expanded path is stored, not the typed one, so a later Browse starts from a real folder.
    // Save must come before accept, which ends the modal run.
    m_settings.OutputPath = folvara::app::ExpandOutputFolder(typed);
    m_settings.Save();
    accept();
}
