#include "oebps/KindleNcxCreator.h"

void CKindleNcxCreator::WriteNavMap(const folvara::model::DocumentFacts&, std::string& out) const
{
    WriteFileNavPoints(out);
}

std::vector<folvara::oebps::NavPoint> CKindleNcxCreator::Navigation(const folvara::model::DocumentFacts&) const
{
    return FileNavigation();
}
