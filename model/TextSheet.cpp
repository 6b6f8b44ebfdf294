// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TextPage.h"

// Takes the id from the count before appending, so it equals the index.
TextStyle* TextSheet::Add(TextStyle style)
{
    style.id = static_cast<std::int32_t>(styles_.size());
    styles_.push_back(std::make_unique<TextStyle>(std::move(style)));
    return styles_.back().get();
}
