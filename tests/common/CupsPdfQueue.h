#pragma once
// Tests that print through the CUPS queue "PDF" (cups-pdf, as
// scripts/start-cups.sh sets it up) and skip where there is none.

#include "print/Printer.h"

#include <gtest/gtest.h>

class CupsPdfQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (moku::Printer::NoPrinterSwitch() || !moku::Printer::Available().contains(QStringLiteral("PDF")))
            GTEST_SKIP() << "no CUPS queue named PDF";
    }
};
