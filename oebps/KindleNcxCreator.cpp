#include "oebps/KindleNcxCreator.h"

void CKindleNcxCreator::WriteNavMap(const folvara::model::DocumentFacts&, std::string& out) const
{
    WriteFileNavPoints(out);
}
