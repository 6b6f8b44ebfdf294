// Greys a toolbar picture for its disabled button. Never throws.
#pragma once

class QImage;

// The first pixel's colour is the background and stays; every other pixel
// gets, in all three colour channels, the midpoint of its largest and
// smallest channel; alpha stays. Works on 32-bit (premultiplied or not),
// 24-bit and 16-bit (5-6-5) images; other formats are left unchanged.
void MakeGrayBitmap(QImage& bitmap);
