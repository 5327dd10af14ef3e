#pragma once

#include "Support/Modules/ModulesEnvironment.h"

#include "Support/quillet/QuilletFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavik
{
    namespace ModulesTest
    {
        // Tests that drive the modules from scripts: each starts with a fresh "calls" list in
        // __main__ and a "record" callable that appends its arguments to it.
        class ScriptTest
            : public testing::Test
        {
        protected:
            void SetUp() override;
            void TearDown() override;

            // Runs the code; fails the test with the script error when it raises.
            void run( const char * _code );

            // The truth of a script expression.
            bool check( const char * _expression );

            long long integer( const char * _expression );
            double real( const char * _expression );

            // repr() of the expression's value, for messages.
            std::string text( const char * _expression );

            // Frames 1 ms apart until the expression holds; false after _frames frames.
            bool frameUntil( const char * _expression, std::uint32_t _frames = 5000 );

        protected:
            ModulesEnvironment & environment = ModulesEnvironment::get();
            TestLogger & logger = TestServices::get().logger();
        };
    }
}
