#include "oebps/EPubHtmlGenerator.h"

#include "oebps/KindleNcxCreator.h"

CEPubHtmlGenerator::CEPubHtmlGenerator(const ConversionOptions& options)
    : CHTMLGenerator(options), ncxCreator_(CreateNcxCreator(options.KeepLines ? options.NcxKind : 1))
{
    // The generator cannot work without a creator.
    if (!ncxCreator_)
        ncxCreator_ = std::make_unique<CKindleNcxCreator>();
    ncxCreator_->SetFallbackTitle(options.FallbackTitle);
}

CEPubHtmlGenerator::~CEPubHtmlGenerator() = default;

void CEPubHtmlGenerator::WritePage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber)
{
    CHTMLGenerator::WritePage(page, images, pageNumber);
    // The base may have started a new file: the current one holds the page.
    if (const CPageFile* file = CurrentPageFile(); file && file->IsOpen())
        ncxCreator_->AddPageNumber(file->Name(), pageNumber);
}

void CEPubHtmlGenerator::FinishDocument(const folvara::model::DocumentFacts& facts)
{
    flowWriter_.Finish();
    CHTMLGenerator::FinishDocument(facts);
    std::string error;
    if (!WriteTocNcx(OutputFolder(), *ncxCreator_, facts, error))
        NoteWriteError(error);
    if (!ncxCreator_->WriteContentOpf(facts, WrittenImages(), OutputFolder(), error))
        NoteWriteError(error);
}

CPageFile* CEPubHtmlGenerator::OpenPageFile(std::int32_t pageNumber)
{
    CPageFile* file = CHTMLGenerator::OpenPageFile(pageNumber);
    if (file->IsOpen())
        ncxCreator_->AddPageFile(file->Name());
    return file;
}

CPageFile* CEPubHtmlGenerator::FileForBlock(std::int32_t pageNumber)
{
    CPageFile* file = PreparePageFile(pageNumber);
    return file && file->IsOpen() ? file : nullptr;
}

void CEPubHtmlGenerator::NotePageAnchor(const CPageFile& file, std::int32_t pageNumber)
{
    ncxCreator_->AddPageNumber(file.Name(), pageNumber);
}

void CEPubHtmlGenerator::NoteHeading(const CPageFile& file, const std::string& id, int level, const std::string& title,
                                     std::int32_t pageNumber)
{
    ncxCreator_->AddHeading(file.Name(), id, level, title, pageNumber);
}

std::unique_ptr<folvara::model::PageSink> MakeOebpsWriter(const ConversionOptions& options)
{
    // Given the pages themselves, the writer keeps their lines.
    ConversionOptions keepLines = options;
    keepLines.KeepLines = 1;
    return std::make_unique<CEPubHtmlGenerator>(keepLines);
}
