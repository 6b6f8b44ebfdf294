#include "oebps/EPubHtmlGenerator.h"

#include "oebps/KindleNcxCreator.h"

CEPubHtmlGenerator::CEPubHtmlGenerator(const ConversionOptions& options)
    : CHTMLGenerator(options), ncxCreator_(CreateNcxCreator(options.NcxKind))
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

std::unique_ptr<folvara::model::PageSink> MakeOebpsWriter(const ConversionOptions& options)
{
    return std::make_unique<CEPubHtmlGenerator>(options);
}
