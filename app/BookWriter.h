// SPDX-License-Identifier: AGPL-3.0-or-later
// The page sink the application gives the engine for one document: the
// OEBPS writer, behind the reflow layout unless the options keep the PDF's
// line breaks. Plain C++; used on the worker thread.
#pragma once

#include "model/ConversionOptions.h"
#include "model/PageSink.h"

#include <memory>

std::unique_ptr<folvara::model::PageSink> MakeBookWriter(const ConversionOptions& options);
