// SPDX-License-Identifier: AGPL-3.0-or-later
// The engine boundary: factory, reference counts, QueryInterface, callbacks
// and the per-file step's call order.
#include "engine/PDFParseCallback.h"
#include "engine/PDFParser.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{

// The returned engine carries one reference, which the caller has to give back with Release. If
// the factory fails, the result is null and the test's own ASSERT_NE stops it.
IPDFParser* MakeEngine()
{
    void* made = nullptr;
    EXPECT_EQ(CreatePDFParser(IID_IPDFParser, &made), S_OK);
    return static_cast<IPDFParser*>(made);
}

// A callback that only counts its references.
class CountedCallback final : public IPDFParserCallback
{
  public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOTIMPL; }
    // The count starts at 1 for the test's own hold, and Release does not delete at 0. That lets
    // the tests keep these objects on the stack and read the count after the engine has let go.
    std::int32_t AddRef() override { return ++count; }
    std::int32_t Release() override { return --count; }
    std::int32_t ReportProgress(std::int32_t) override { return 0; }
    std::int32_t ReportPageCount(std::int32_t) override { return 0; }
    bool IsStopRequested() override { return false; }
    std::int32_t count = 1;
};

constexpr IID SomeOtherId = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

} // namespace

TEST(EngineFactory, MakesAnEngineOnlyForItsOwnInterfaceId)
{
    // A pointer that starts out non-null proves that the factory itself clears the result when it
    // refuses an id; a null start would pass even if nothing were written.
    void* made = reinterpret_cast<void*>(1);
    CreatePDFParser(IID_IUnknown, &made);
    EXPECT_EQ(made, nullptr);
    made = reinterpret_cast<void*>(1);
    CreatePDFParser(SomeOtherId, &made);
    EXPECT_EQ(made, nullptr);

    IPDFParser* engine = MakeEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->AddRef(), 2) << "the factory hands out a count of 1";
    EXPECT_EQ(engine->Release(), 1);
    EXPECT_EQ(engine->Release(), 0);
}

TEST(EngineFactory, QueryInterfaceAnswersOnlyIUnknown)
{
    IPDFParser* engine = MakeEngine();
    ASSERT_NE(engine, nullptr);

    // The engine refuses even its own interface id here, although the factory accepts it. A
    // refusal also clears the out pointer, which is why it starts out non-null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(engine->QueryInterface(IID_IPDFParser, &object), E_NOTIMPL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(engine->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);

    EXPECT_EQ(engine->QueryInterface(IID_IUnknown, &object), S_OK);
    // The comparison goes through the IUnknown base because that is the pointer type
    // QueryInterface hands out. The two references, from the factory and from this call, are then
    // given back one by one.
    EXPECT_EQ(object, static_cast<IUnknown*>(engine));
    EXPECT_EQ(engine->Release(), 1) << "QueryInterface added a reference";
    EXPECT_EQ(engine->Release(), 0);
}

TEST(EngineFactory, CallbackAdapterCountsAndForwards)
{
    TemporaryFolder temp;
    RecordingHost host(temp.Path());
    // Unlike the engine, the adapter is born without a reference, so the first AddRef takes
    // ownership and the last Release below brings it back to 0.
    auto* adapter = new CPDFParseCallback(host);
    EXPECT_EQ(adapter->AddRef(), 1) << "the adapter starts at 0";

    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(adapter->QueryInterface(IID_IPDFParser, &object), E_NOTIMPL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(adapter->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    EXPECT_EQ(adapter->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(adapter->Release(), 1);

    adapter->ReportPageCount(7);
    adapter->ReportProgress(3);
    // The host counts progress calls, not the page number they report: one call has been made, and
    // 1 >= 1 asks for a stop. The question itself is not recorded, so the list below holds two
    // entries.
    host.stopAfterPages = 1;
    EXPECT_TRUE(adapter->IsStopRequested());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ReportPageCount 7", "ReportProgress 3"}));
    EXPECT_EQ(adapter->Release(), 0);
}

TEST(EngineFactory, SetCallbackKeepsOneReferenceToTheCallbackHeld)
{
    IPDFParser* engine = MakeEngine();
    ASSERT_NE(engine, nullptr);
    CountedCallback first;
    CountedCallback second;

    // Each callback starts at 1, so 2 means that the engine holds it. Replacing it or setting null
    // must bring it back to 1, and setting the same one twice must not add a second hold.
    EXPECT_EQ(engine->SetCallback(&first), S_OK);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(engine->SetCallback(&first), S_OK);
    EXPECT_EQ(first.count, 2) << "setting the same callback again changes nothing";
    EXPECT_EQ(engine->SetCallback(&second), S_OK);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(engine->SetCallback(nullptr), S_OK);
    EXPECT_EQ(second.count, 1);

    engine->SetCallback(&first);
    engine->Release();
    EXPECT_EQ(first.count, 1) << "destroying the engine releases its callback";
}

TEST(PerFileStep, CallsTheHostInOrder)
{
    TemporaryFolder temp;
    const std::string source = temp / "two.pdf";
    fixtures::PdfBuilder().AddPage().Text(72, 72, "one").AddPage().Text(72, 72, "two").Save(source);
    RecordingHost host(temp.Path() / "OEBPS");

    // The index 4 is arbitrary and has to come back unchanged in BeginFile and EndFile. The
    // options and the folder are asked for before the page count is reported, and progress follows
    // page by page.
    ConvertJobItem(host, source, 4);

    EXPECT_EQ(host.calls, (std::vector<std::string>{"BeginFile 4", "GetOutputFolder", "GetOptions", "ReportPageCount 2",
                                                    "ReportProgress 1", "ReportProgress 2", "EndFile two.pdf 4 1"}));
    EXPECT_EQ(host.lastStatus.code, S_OK);
    EXPECT_EQ(host.lastStatus.failure, folvara::model::FailureKind::None);
}

TEST(PerFileStep, WithoutAnEngineOnlyBeginsAndEndsTheFileAsFailed)
{
    TemporaryFolder temp;
    RecordingHost host(temp.Path() / "OEBPS");

    // An id that the factory refuses stands for a missing engine. The file does not need to exist,
    // since the step ends before asking for a folder or options, yet EndFile still follows
    // BeginFile.
    ConvertJobItem(host, temp / "any.pdf", 0, SomeOtherId);

    EXPECT_EQ(host.calls, (std::vector<std::string>{"BeginFile 0", "EndFile any.pdf 0 1"}));
    EXPECT_EQ(host.lastStatus.code, E_FAIL);
    EXPECT_EQ(host.lastStatus.failure, folvara::model::FailureKind::NoEngine);
}
