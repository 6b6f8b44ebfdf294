// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The style sheet each document's cascade uses: its linked files and its
// <style> elements read as one sheet, shared by documents that use the same.
#include "mobi/CssStyleSheet.h"
#include "mobi/Diagnostics.h"
#include "mobi/StyleSheetFiles.h"

#include <libxml/tree.h>

#include <map>
#include <string>

namespace folvara::mobi
{

class DocumentStyleSheets
{
  public:
    explicit DocumentStyleSheets(StyleSheetFiles& files) : files_(files) {}

    // The rules for the document `name` whose root element is `html`, in
    // document order. The sheet lives as long as this object. Problems
    // with linked files are warnings. Single-threaded.
    const CssStyleSheet& sheetFor(const xmlNode* html, const std::string& name, Diagnostics& diagnostics);

  private:
    StyleSheetFiles& files_;
    std::map<std::string, CssStyleSheet> sheets_;
};

} // namespace folvara::mobi
