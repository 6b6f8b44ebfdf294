#include "ui/FolvaraView.h"

#include "app/ConvertMessages.h"
#include "app/ConvertPDF.h"
#include "app/OptionSettings.h"
#include "ui/DesktopOpen.h"
#include "ui/JobListModel.h"
#include "ui/ResourceText.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace
{

constexpr int kStatusColumnReserve = 160;

// Keeps a link blue on a selected row too, where the style would otherwise
// use the selection's text colour.
class CLinkDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.canConvert<QBrush>())
            option->palette.setBrush(QPalette::HighlightedText, foreground.value<QBrush>());
    }
};

bool AskWithMessageBox(QWidget* owner, const QString& question)
{
    const auto answer = QMessageBox::warning(owner, ResourceText(IDS_APP_TITLE), question,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

QStringList LocalFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files.append(url.toLocalFile());
    }
    return files;
}

} // namespace

CFolvaraView::CFolvaraView(QWidget* parent)
    : QTreeView(parent), m_model(new CJobListModel(this)), m_controller(new CConvertPDF(this)), m_progress(*this)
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
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCommandStates(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { UpdateCommandStates(); });
    connect(header(), &QHeaderView::sectionResized, this, [this] { m_progress.Reposition(); });

    connect(m_controller, &CConvertPDF::ConvertStart, this, &CFolvaraView::OnConvertStart);
    connect(m_controller, &CConvertPDF::ConvertRange, this, &CFolvaraView::OnConvertRange);
    connect(m_controller, &CConvertPDF::ConvertProgress, this, &CFolvaraView::OnConvertProgress);
    connect(m_controller, &CConvertPDF::ConvertDone, this, &CFolvaraView::OnConvertDone);
    connect(m_controller, &CConvertPDF::ConvertResult, this, &CFolvaraView::OnConvertResult);
    connect(m_controller, &CConvertPDF::RunFinished, this, &CFolvaraView::OnRunFinished);
}

CFolvaraView::~CFolvaraView()
{
    // The controller stops the run and waits for its worker; it must go
    // before the job list it reports into.
    delete m_controller;
}

void CFolvaraView::SetupColumns(int windowWidth)
{
    header()->resizeSection(CJobListModel::FileColumn, windowWidth - kStatusColumnReserve);
}

int CFolvaraView::BrowseForFiles(QWidget* owner)
{
    const QString filter = QStringLiteral("%1 (*.pdf *.xps *.cbz);;%2(*.pdf);;%3 (*.xps);;%4 (*.cbz)")
                               .arg(ResourceText(IDS_FILTER_ALL), ResourceText(IDS_FILTER_PDF),
                                    ResourceText(IDS_FILTER_XPS), ResourceText(IDS_FILTER_CBZ));
    const QStringList chosen = QFileDialog::getOpenFileNames(owner, QString(), QString(), filter);
    AddFiles(chosen);
    return static_cast<int>(chosen.size());
}

bool CFolvaraView::AddFile(const QString& path)
{
    return m_model->AddFile(path);
}

int CFolvaraView::AddFiles(const QStringList& paths)
{
    int added = 0;
    for (const QString& path : paths)
        added += AddFile(path) ? 1 : 0;
    return added;
}

int CFolvaraView::RemoveSelected()
{
    // Rows keep their numbers during a run: the controller's messages name them.
    if (IsConverting())
        return 0;
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    m_model->RemoveRows(rows);
    UpdateCommandStates();
    return static_cast<int>(rows.size());
}

int CFolvaraView::RemoveAll()
{
    if (IsConverting())
        return 0;
    if (m_model->AnyReady() && !AskWithMessageBox(this, ResourceText(IDS_CLEAR_LIST)))
        return 0;
    const int count = ItemCount();
    m_model->RemoveAll();
    UpdateCommandStates();
    return count;
}

void CFolvaraView::StartConversion()
{
    m_controller->SetNotifyWindow(this);
    if (m_controller->Start(m_model->Items()))
        UpdateCommandStates();
}

void CFolvaraView::StopConversion()
{
    m_controller->Stop();
}

bool CFolvaraView::IsConverting() const
{
    return m_controller->IsRunning();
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
    emit RemoveStatesChanged(!running && SelectedCount() > 0, running ? 0 : ItemCount());
    emit ConvertStatesChanged(!running && m_model->AnyReady(), running);
}

bool CFolvaraView::OpenOutputFile(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return ShowFileInFileManager(path);
    OpenLocalPath(COptionSettings().OutputPath);
    return false;
}

bool CFolvaraView::IsOnLink(const QPoint& point) const
{
    return m_model->IsLink(indexAt(point));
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
    if (event->button() == Qt::LeftButton && IsOnLink(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CFolvaraView::mouseMoveEvent(QMouseEvent* event)
{
    viewport()->setCursor(IsOnLink(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(event);
}

void CFolvaraView::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CFolvaraView::dragMoveEvent(QDragMoveEvent* event)
{
    if (LocalFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void CFolvaraView::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    AddFiles(files);
    event->acceptProposedAction();
}

void CFolvaraView::updateGeometries()
{
    QTreeView::updateGeometries();
    m_progress.Reposition();
}

void CFolvaraView::OnConvertStart(int index)
{
    if (!m_model->IsValidRow(index))
        return;
    m_model->SetConverting(index);
    m_progress.ShowAt(index);
    UpdateCommandStates();
}

// Range and progress may arrive after their file has ended; they count only
// while the bar still stands over that file's row.
void CFolvaraView::OnConvertRange(int index, int pageCount)
{
    if (index == m_progress.Row() && m_progress.IsShown())
        m_progress.SetRange(pageCount);
}

void CFolvaraView::OnConvertProgress(int index, int pagesDone)
{
    if (index == m_progress.Row() && m_progress.IsShown())
        m_progress.SetPosition(pagesDone);
}

void CFolvaraView::OnConvertDone(int index, const QString& outputPath)
{
    if (!m_model->IsValidRow(index))
        return;
    m_model->SetSucceeded(index, outputPath);
    FinishRow(index);
}

void CFolvaraView::OnConvertResult(int index, std::int32_t status, const QString& reason)
{
    if (!m_model->IsValidRow(index))
        return;
    if (IsStoppedStatus(status))
        m_model->SetReady(index);
    else if (IsSucceededStatus(status))
        m_model->SetSucceeded(index, m_model->Item(index).OutputPath);
    else
        m_model->SetFailed(index, reason);
    FinishRow(index);
}

void CFolvaraView::OnRunFinished()
{
    m_progress.Hide();
    UpdateCommandStates();
}

void CFolvaraView::FinishRow(int index)
{
    if (index == m_progress.Row())
        m_progress.Hide();
    UpdateCommandStates();
}
