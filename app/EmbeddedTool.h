// SPDX-License-Identifier: AGPL-3.0-or-later
// The builder tool as the build stored it inside the program: the Encode form
// of mobibuild (empty when the build had no mobibuild). Linked from the target
// folvara_embedded_tool.
#pragma once

#include <QByteArrayView>

QByteArrayView EmbeddedToolImage();
