#include "oebps/KindleNcxCreator.h"

void CKindleNcxCreator::WriteNavMap(fz_context*, fz_document*, std::string& out) const
{
    WriteFileNavPoints(out);
}
