#pragma once

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder.h"

#include <cstddef>
#include <set>
#include <vector>

// A holder kind for tests: owns a tessel_malloc'd copy of its text, and books every copy so
// that a double free or a leak shows up.
class ConstStringTestHolder
    : public tessel::const_string_holder
{
public:
    ConstStringTestHolder( const char * _text, std::size_t _length, bool _combinable );
    virtual ~ConstStringTestHolder();

public:
    // A new holder of a copy of _text, handed over as a const string.
    static tessel::const_string make( const char * _text, bool _combinable = true );

    // A const string over _text itself, not copied and never merged.
    static tessel::const_string makeExternal( const char * _text );

public:
    const char * copy() const { return m_copy; }

public:
    // Per test: copies alive, holders alive, and the faults seen.
    static std::set<const void *> s_copies;
    static std::size_t s_holders;
    static std::size_t s_releaseCalls;
    static std::vector<const void *> s_destroyed;
    static std::size_t s_badFrees;

    static void reset();

protected:
    void releaseString() override;
    void destroyString() override;

private:
    void freeCopy_();

private:
    char * m_copy;
};
