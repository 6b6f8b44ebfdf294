// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/FolvaraView.h"

#include "app/DocumentCheck.h"
#include "app/OptionSettings.h"
#include "app/SessionMemory.h"
#include "app/Translations.h"
#include "ui/DesktopOpen.h"
#include "ui/JobListModel.h"
#include "ui/ResourceText.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{

// Shows the documents as rows of a CJobListModel and turns keys, clicks and drops into added rows,
// opened results and signals. A run reports through the Show methods: ShowStart marks a row and
// puts a progress bar over it, ShowRange and ShowProgress move the bar, ShowDone or ShowResult
// settles the row, and ShowRunEnded clears what is left. These calls name a file by its row
// number, so rows must not be removed during a run. Changes of rows, selection or run state lead
// to UpdateCommandStates, which tells listeners what can be done now.
constexpr int kStatusColumnReserve = 160;
// Room around a status text: the cell's margins and the elision's slack.
constexpr int kStatusTextMargin = 16;

// Keeps a link blue on a selected row too, where the style would otherwise
// use the selection's text colour.
class CLinkDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class applies the foreground role to the normal text colour, while a selected
        // row is drawn with HighlightedText, so the same brush is put there afterwards.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // An index without a foreground gives an invalid variant, which does not convert, and the
        // style's selection colour stays.
        if (foreground.canConvert<QBrush>())
            option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
    }
};

bool AskWithMessageBox(QWidget* owner, const QString& question)
{
    // No is the default button, so a hasty Enter changes nothing; closing the box counts as No
    // too.
    const auto answer = QMessageBox::warning(owner, ResourceText(IDS_APP_TITLE), question,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// The names of the documents the program reads, as a folder's contents are
// filtered (QDir compares them ignoring case).
const QStringList kDocumentPatterns{QStringLiteral("*.pdf"), QStringLiteral("*.xps"), QStringLiteral("*.oxps"),
                                    QStringLiteral("*.cbz")};

// The dropped local files and folders; remote addresses are left out.
QStringList LocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        const QFileInfo info(url.toLocalFile());
        // A path that no longer exists is neither file nor folder and drops out, as do devices and
        // sockets.
        if (url.isLocalFile() && (info.isFile() || info.isDir()))
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

CFolvaraView::CFolvaraView(QWidget* parent) : QTreeView(parent), m_model(new CJobListModel(this)), m_progress(*this)
{
    setObjectName(QStringLiteral("fileList"));
    setModel(m_model);
    setItemDelegate(new CLinkDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(24, 24));
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear over a link.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    header()->setSectionsMovable(false);
    // The last column takes the remaining width, so the sizing code below sets the file column
    // alone.
    header()->setStretchLastSection(true);

    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { UpdateCommandStates(); });
    connect(header(), &QHeaderView::sectionResized, this, [this] { m_progress.Reposition(); });
    // Only the user's own scrolling triggers actions; scrollTo does not.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followRun = false; });
}

CFolvaraView::~CFolvaraView() = default;

void CFolvaraView::SetupColumns(int windowWidth)
{
    // A window 640 wide gives the file column 480 and leaves 160 for the status. The width is kept
    // as the upper limit for FitStatusColumn.
    m_fileColumnWidth = windowWidth - kStatusColumnReserve;
    header()->resizeSection(CJobListModel::FileColumn, m_fileColumnWidth);
}

void CFolvaraView::FitStatusColumn()
{
    // The status column takes what its longest text needs, so that a
    // failure's reason can be read in the row, but leaves the names at least
    // half of the list.
    const QFontMetrics metrics(font());
    int needed = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        needed = std::max(
            needed, metrics.horizontalAdvance(m_model->index(row, CJobListModel::StatusColumn).data().toString()));
    const int available = viewport()->width();
    // std::clamp needs a lower bound no greater than the upper one; max() ensures that when the
    // list has become wider than twice the initial file column.
    const int widest = std::max(available / 2, m_fileColumnWidth);
    // With 600 available and an initial file column of 440, a text of 250 gives 600 - 250 - 16 =
    // 334. A text of 400 would leave 184 and is held at 300; one of 50 would leave 534 and is held
    // at 440.
    const int fileWidth = std::clamp(available - needed - kStatusTextMargin, available / 2, widest);
    header()->resizeSection(CJobListModel::FileColumn, fileWidth);
}

int CFolvaraView::BrowseForFiles(QWidget* owner)
{
    const QString filter =
        QStringLiteral("%1 (*.pdf *.xps *.oxps *.cbz);;%2 (*.pdf);;%3 (*.xps *.oxps);;%4 (*.cbz);;%5 (*)")
            .arg(ResourceText(IDS_FILTER_ALL), ResourceText(IDS_FILTER_PDF), ResourceText(IDS_FILTER_XPS),
                 ResourceText(IDS_FILTER_CBZ), ResourceText(IDS_FILTER_ANY));
    const QStringList chosen =
        QFileDialog::getOpenFileNames(owner, QString(), folvara::app::LastDocumentFolder(), filter);
    // A cancelled dialog returns an empty list; the remembered folder then stays, and AddFiles has
    // nothing to do.
    if (!chosen.isEmpty())
        folvara::app::SetLastDocumentFolder(QFileInfo(chosen.first()).absolutePath());
    AddFiles(chosen);
    // Counts the files chosen, including those AddFiles refused or found listed already.
    return static_cast<int>(chosen.size());
}

bool CFolvaraView::AddFile(const QString& path)
{
    return m_model->AddFile(path);
}

int CFolvaraView::AddFiles(const QStringList& paths)
{
    int added = 0;
    QStringList notices;
    for (const QString& path : paths) {
        // A file named directly gets a notice when it is not added. A folder's entries are added
        // without one, since the user did not pick them singly.
        if (!QFileInfo(path).isDir()) {
            const QString name = QFileInfo(path).fileName();
            if (const QString reason = folvara::app::WhyNotConvertible(path); !reason.isEmpty()) {
                // The two-argument arg() fills both places in one pass, so a file name containing
                // %2 is not taken for a placeholder.
                notices.append(ResourceText(IDS_NOT_ADDED).arg(name, reason));
            } else if (const int listed = m_model->RowOf(path); listed >= 0) {
                // A file already listed is not added twice; its row is selected and scrolled into
                // view instead.
                const QModelIndex index = m_model->index(listed, CJobListModel::FileColumn);
                selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                scrollTo(index);
                notices.append(ResourceText(IDS_ALREADY_LISTED).arg(name));
            } else {
                added += AddFile(path) ? 1 : 0;
            }
            continue;
        }
        const QDir folder(path);
        // QDir::Files leaves subfolders out, so a dropped folder is read one level deep.
        for (const QString& name : folder.entryList(kDocumentPatterns, QDir::Files, QDir::Name))
            added += AddFile(folder.filePath(name)) ? 1 : 0;
    }
    // The notices are gathered into one signal, so that several refused files are reported
    // together.
    if (!notices.isEmpty())
        emit Notice(notices.join(QStringLiteral("; ")));
    return added;
}

QString CFolvaraView::EmptyListHint() const
{
    return ItemCount() == 0 ? ResourceText(IDS_EMPTY_LIST_HINT) : QString();
}

void CFolvaraView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first and the hint goes on top. The painter must be opened on the
    // viewport, where a scroll area draws its contents.
    QTreeView::paintEvent(event);
    const QString hint = EmptyListHint();
    if (hint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(kStatusTextMargin, 0, -kStatusTextMargin, 0),
                     Qt::AlignCenter | Qt::TextWordWrap, hint);
}

int CFolvaraView::RemoveSelected()
{
    // Rows keep their numbers during a run: the controller's messages name them.
    if (IsConverting())
        return 0;
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return 0;
    // The row after the last removed one moves up to the first removed
    // one's place; a second Del then removes it.
    const int firstRow = *std::min_element(rows.begin(), rows.end());
    m_model->RemoveRows(rows);
    // Of five rows, removing 1 and 3 leaves three, and row 1 is selected, which was row 2.
    // Removing the last row, 4, selects the new last one, 3. An emptied list gives -1 and nothing
    // is selected.
    const int next = std::min(firstRow, ItemCount() - 1);
    if (next >= 0) {
        const QModelIndex index = m_model->index(next, CJobListModel::FileColumn);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdateCommandStates();
    return static_cast<int>(rows.size());
}

int CFolvaraView::RemoveAll()
{
    if (IsConverting())
        return 0;
    // A No returns 0 just as a running conversion does, so the caller cannot tell the two apart.
    if (m_model->AnyReady() && !AskWithMessageBox(this, ResourceText(IDS_CLEAR_LIST)))
        return 0;
    const int count = ItemCount();
    m_model->RemoveAll();
    UpdateCommandStates();
    return count;
}

void CFolvaraView::SetConverting(bool converting)
{
    // Following is switched on only as a run begins. A repeated call with true leaves it off if
    // the user has scrolled away meanwhile.
    if (converting && !m_converting)
        m_followRun = true;
    m_converting = converting;
    UpdateCommandStates();
}

int CFolvaraView::SelectedCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int CFolvaraView::ItemCount() const
{
    return m_model->rowCount();
}

void CFolvaraView::UpdateCommandStates()
{
    const bool running = IsConverting();
    // During a run removal is reported as impossible, with a count of 0 whatever the list holds.
    emit RemoveStatesChanged(!running && SelectedCount() > 0, running ? 0 : ItemCount());
    emit ConvertStatesChanged(!running && m_model->AnyToConvert(), running);
}

// Returns true only when the request to show the file itself was taken. Opening the output folder
// instead returns false even when it works.
bool CFolvaraView::OpenOutputFile(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        if (ShowFileInFileManager(path))
            return true;
        // ShowFileInFileManager has already tried the containing folder by now, so there is no
        // further fallback here.
        emit OpenFailed(path);
        return false;
    }
    const QString folder = OutputFolderToOpen();
    if (!OpenLocalPath(folder))
        emit OpenFailed(folder);
    return false;
}

bool CFolvaraView::IsOnLink(const QPoint& point) const
{
    return m_model->IsLink(indexAt(point));
}

bool CFolvaraView::OpenFinishedRow(int row)
{
    // An invalid index has row -1, so the row is checked before its item is read.
    if (!m_model->IsValidRow(row) || m_model->Item(row).State != ConvertItemState::Succeeded)
        return false;
    OpenOutputFile(m_model->Item(row).OutputPath);
    // True means that the row was a finished one and the key or click is used up; a failure to
    // open is told through OpenFailed.
    return true;
}

void CFolvaraView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked out so that it counts as plain.
    // Ctrl+Enter is not plain and goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && OpenFinishedRow(currentIndex().row())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CFolvaraView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // On the link the first click has shown the file already.
    if (event->button() == Qt::LeftButton && !IsOnLink(point) && OpenFinishedRow(indexAt(point).row())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CFolvaraView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && IsOnLink(point)) {
        // The click opens the file; the selection stays as it was.
        viewport()->setCursor(Qt::PointingHandCursor);
        OpenOutputFile(m_model->Item(indexAt(point).row()).OutputPath);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CFolvaraView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class was not given the press on a link, so it does not get the release either.
    if (event->button() == Qt::LeftButton && IsOnLink(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CFolvaraView::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(IsOnLink(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The base class still needs the move for its own hover and selection handling.
    QTreeView::mouseMoveEvent(event);
}

void CFolvaraView::dragEnterEvent(QDragEnterEvent* event)
{
    // One local path is enough to accept the drag; remote addresses beside it are skipped on the
    // drop.
    if (LocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CFolvaraView::dragMoveEvent(QDragMoveEvent* event)
{
    // Answered here because the base class would ask the model whether it takes a drop at this
    // position.
    if (LocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CFolvaraView::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    AddFiles(paths);
    event->acceptProposedAction();
}

void CFolvaraView::updateGeometries()
{
    // The base class lays out header and scroll bars first; the bars over the rows are then placed
    // to match the new geometry.
    QTreeView::updateGeometries();
    m_progress.Reposition();
}

void CFolvaraView::ShowStart(int index)
{
    if (!m_model->IsValidRow(index))
        return;
    m_model->SetConverting(index);
    // Scrolling comes before ShowAt, so that the bar is placed where the row ends up.
    if (m_followRun)
        scrollTo(m_model->index(index, CJobListModel::FileColumn));
    m_progress.ShowAt(index);
    UpdateCommandStates();
}

// Range and progress may arrive after their file has ended; they count only
// while a bar still stands over that file's row.
void CFolvaraView::ShowRange(int index, int pageCount)
{
    m_progress.SetRange(index, pageCount);
}

void CFolvaraView::ShowProgress(int index, int pagesDone)
{
    m_progress.SetPosition(index, pagesDone);
}

void CFolvaraView::ShowDone(int index, const QString& outputPath)
{
    if (!m_model->IsValidRow(index))
        return;
    // The path is kept with the row, where a click on the link, a double click or Enter finds it
    // later.
    m_model->SetSucceeded(index, outputPath);
    FinishRow(index);
}

void CFolvaraView::ShowDamaged(int index, const QString& note)
{
    // Only notes the damage: the row's bar and the command states stay untouched, as this does not
    // end the file.
    m_model->SetDamage(index, note);
}

void CFolvaraView::ShowResult(int index, const folvara::app::ConvertFailure& failure)
{
    if (!m_model->IsValidRow(index))
        return;
    // A stopped file is no failure: its row goes back to ready.
    if (failure.outcome == folvara::app::Outcome::Stopped)
        m_model->SetReady(index);
    else
        m_model->SetFailed(index, failure);
    FinishRow(index);
    // A failure's reason may be longer than the texts the column was last fitted to.
    FitStatusColumn();
}

void CFolvaraView::ShowMessages(int index, const QStringList& messages)
{
    // Only the newest message is kept; an empty list leaves the earlier one in place.
    if (!messages.isEmpty())
        m_model->SetLastMessage(index, messages.last());
}

void CFolvaraView::ShowRunEnded()
{
    // Also takes away the bar of a file for which neither ShowDone nor ShowResult came.
    m_progress.HideAll();
    UpdateCommandStates();
}

void CFolvaraView::FinishRow(int index)
{
    m_progress.Hide(index);
    // The row's new state can change whether anything is left to convert.
    UpdateCommandStates();
}
