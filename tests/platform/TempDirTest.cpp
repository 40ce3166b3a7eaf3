/*
 * Joins a name to the fixture's folder; it creates nothing.
 */
#include "tests/platform/TempDirTest.h"

std::string TempDirTest::Path(const std::string& name) const {
    return (m_dir / name).string();
}
