#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Blobject.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"
#include "Foundation/String.h"

namespace Tavik
{
    class ScriptObject;

    // One player's profile: its id, its folder in the file group "user", the settings the
    // game's scripts declare, and its data files. Main thread only.
    class AccountInterface
        : public FactorablePtr
    {
    public:
        virtual const WString & getID() const = 0;
        virtual const tessel::const_string & getFolder() const = 0;

    public:
        // _callable (may be None) hears every value the setting takes from a selection or a
        // change. False, logged, for a name declared before.
        virtual bool addSetting( const tessel::const_string & _name, const WString & _default, ScriptObject * _callable ) = 0;
        virtual bool changeSetting( const tessel::const_string & _name, const WString & _value ) = 0;
        // A missing name is logged and answers an empty text.
        virtual const WString & getSetting( const tessel::const_string & _name ) const = 0;
        virtual bool hasSetting( const tessel::const_string & _name ) const = 0;

        // Every setting's callable hears its value.
        virtual void applySettings() = 0;

    public:
        // The settings file: the declared settings take the values it holds.
        virtual bool load() = 0;
        virtual bool save() = 0;

    public:
        // A file of the account's folder, written whole or not at all.
        virtual bool loadBinaryFile( const tessel::const_string & _fileName, TBlobject & _data ) = 0;
        virtual bool writeBinaryFile( const tessel::const_string & _fileName, const TBlobject & _data ) = 0;
    };

    typedef tessel::intrusive_ptr<AccountInterface> AccountInterfacePtr;
}
