/*
 * Gives scripts access to the account service: listing account ids, reading and changing settings
 * of the current account or of an account found by id, creating, selecting, deleting and saving
 * accounts, and writing or loading binary files of the current account. Every function looks up
 * AccountServiceInterface through the provider at call time, so a missing service behaves like
 * having no account. Settings travel as wide text; the typed getters either compare that text with
 * "True" and "False" or parse it with readWStringNumber. Most current-account functions log an
 * error and return None, False or an empty text when no account is current. Texts handed back to
 * Python are built from the WString through s_unicode.
 */
#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Script/ScriptObject/ScriptObject.h"
#include "Script/WStringNumber/WStringNumber.h"

#include "Interface/Application/AccountInterface.h"
#include "Interface/Application/AccountServiceInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "quillet/pyapi.h"


namespace Tavik
{
    namespace
    {
        // The data pointer and the size both come from the WString, so the whole text is converted
        // and an empty WString gives an empty Python text.
        PyObject * s_unicode( const WString & _text )
        {
            return quillet::unicode_from_wchar_size( _text.data(), _text.size() );
        }

        // Collects the id of each account in the order the service visits them. s_getAccounts
        // turns the ids into Python texts only after the visit has finished.
        class MyAccountVisitor
            : public AccountVisitorInterface
        {
        public:
            void onAccount( const AccountInterfacePtr & _account ) override
            {
                // getID is stored as a copy in the vector.
                ids.push_back( _account->getID() );
            }

            TVectorWString ids;
        };
    }

    // Without an account service the visitor stays empty and the result is an empty list, not
    // None. For accounts "a" and "b" the result is ["a", "b"], in visit order.
    PyObject * HelperScriptMethod::s_getAccounts()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        MyAccountVisitor visitor;

        if( accountService != nullptr )
        {
            accountService->visitAccounts( &visitor );
        }

        PyObject * list = PyList_New( 0 );

        for( const WString & id : visitor.ids )
        {
            PyObject * item = s_unicode( id );
            // PyList_Append takes its own reference to the item, so the reference from s_unicode
            // is dropped on the next line; without that each id text would never be freed.
            PyList_Append( list, item );
            Py_DECREF( item );
        }

        return list;
    }

    namespace
    {
        // Gives null both when the service is missing and when the service has no current account,
        // and every caller handles the two cases alike.
        AccountInterfacePtr s_currentAccount( ServiceProviderInterface * _serviceProvider )
        {
            AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( _serviceProvider );

            if( accountService == nullptr )
            {
                return nullptr;
            }

            return accountService->getCurrentAccount();
        }
    }

    // The callback is wrapped as a scriptobject and handed to the account together with the
    // default text. The result is whatever the account's addSetting reports.
    bool HelperScriptMethod::s_addSetting( const tessel::const_string & _name, const WString & _default, PyObject * _callback )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Error addSetting: currentAccount is none [%s]", _name.c_str());

            return false;
        }

        return account->addSetting( _name, _default, scriptobject( _callback ) );
    }

    PyObject * HelperScriptMethod::s_getSetting( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getSetting: currentAccount is none [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // The setting is handed back as text exactly as the account stores it, with no parsing.
        return s_unicode( account->getSetting( _name ) );
    }

    bool HelperScriptMethod::s_hasSetting( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("hasSetting: currentAccount is none [%s]", _name.c_str());

            return false;
        }

        return account->hasSetting( _name );
    }

    PyObject * HelperScriptMethod::s_getSettingBool( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingBool: currentAccount is none [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // Only the exact texts "True" and "False" count, and the comparison is case-sensitive.
        // "true" or "1" falls through, logs an error and gives None.
        const WString & value = account->getSetting( _name );

        if( value == u"True" )
        {
            return quillet::ret_bool( true );
        }

        if( value == u"False" )
        {
            return quillet::ret_bool( false );
        }

        LOGGER_ERROR( m_serviceProvider )("getSettingBool: can't scanf from [%s]", _name.c_str());

        return quillet::ret_none();
    }

    PyObject * HelperScriptMethod::s_getSettingInt( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingInt: currentAccount is none [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // The zero is only a starting value: it reaches the script only when readWStringNumber
        // reports success.
        int number = 0;

        if( readWStringNumber( account->getSetting( _name ), number ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingInt: can't scanf from [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // A setting that reads as 42 gives the Python int 42; a text readWStringNumber rejects
        // gives None and an error in the log.
        return quillet::ptr_int( number );
    }

    PyObject * HelperScriptMethod::s_getSettingUInt( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingUInt: currentAccount is none [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // Same path as s_getSettingInt, but the text is read into an unsigned int and handed back
        // as an unsigned Python number.
        unsigned int number = 0;

        if( readWStringNumber( account->getSetting( _name ), number ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingUInt: can't scanf from [%s]", _name.c_str());

            return quillet::ret_none();
        }

        return quillet::ptr_unsigned_int( number );
    }

    PyObject * HelperScriptMethod::s_getSettingFloat( const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingFloat: currentAccount is none [%s]", _name.c_str());

            return quillet::ret_none();
        }

        // Same path as s_getSettingInt, read into a float.
        float number = 0.f;

        if( readWStringNumber( account->getSetting( _name ), number ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingFloat: can't scanf from [%s]", _name.c_str());

            return quillet::ret_none();
        }

        return quillet::ptr_float( number );
    }

    // Never returns None. With no current account _default comes back without any log entry; a
    // setting that does not read as a float logs an error and also gives _default. A setting
    // reading as 0.5 gives 0.5 whatever _default is.
    float HelperScriptMethod::s_getSettingFloatDefault( const tessel::const_string & _name, float _default )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            return _default;
        }

        float number = 0.f;

        if( readWStringNumber( account->getSetting( _name ), number ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("getSettingFloatDefault: can't scanf from [%s]", _name.c_str());

            return _default;
        }

        return number;
    }

    // Hands back the account's own result of changeSetting; false only comes from here when no
    // account is current.
    bool HelperScriptMethod::s_changeSetting( const tessel::const_string & _name, const WString & _value )
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("changeSetting: currentAccount is none [%s]", _name.c_str());

            return false;
        }

        return account->changeSetting( _name, _value );
    }

    namespace
    {
        // Looks an account up by id rather than taking the current one, so these functions work
        // whichever account is selected. Null when the service is missing or getAccount gives
        // null.
        AccountInterfacePtr s_account( ServiceProviderInterface * _serviceProvider, const WString & _accountID )
        {
            AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( _serviceProvider );

            if( accountService == nullptr )
            {
                return nullptr;
            }

            return accountService->getAccount( _accountID );
        }
    }

    PyObject * HelperScriptMethod::s_getAccountSetting( const WString & _accountID, const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_account( m_serviceProvider, _accountID );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getAccountSetting account '%s' is none", Helper::logText( _accountID ).c_str());

            return quillet::ret_none();
        }

        return s_unicode( account->getSetting( _name ) );
    }

    PyObject * HelperScriptMethod::s_getAccountSettingBool( const WString & _accountID, const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_account( m_serviceProvider, _accountID );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getAccountSettingBool account '%s' is none", Helper::logText( _accountID ).c_str());

            return quillet::ret_none();
        }

        // Unlike s_getSettingBool, every value other than exactly "True" gives False here instead
        // of None.
        return quillet::ret_bool( account->getSetting( _name ) == u"True" );
    }

    PyObject * HelperScriptMethod::s_getAccountSettingUInt( const WString & _accountID, const tessel::const_string & _name )
    {
        AccountInterfacePtr account = s_account( m_serviceProvider, _accountID );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("getAccountSettingUInt account '%s' is none", Helper::logText( _accountID ).c_str());

            return quillet::ret_none();
        }

        unsigned int number = 0;

        if( readWStringNumber( account->getSetting( _name ), number ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("getAccountSettingUInt account '%s'can't scanf from '%s'", Helper::logText( _accountID ).c_str(), _name.c_str());

            return quillet::ret_none();
        }

        return quillet::ptr_unsigned_int( number );
    }

    // Hands back the new account's id, or None when the service is missing or createAccount gives
    // null.
    PyObject * HelperScriptMethod::s_createAccount()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        AccountInterfacePtr account = accountService != nullptr ? accountService->createAccount() : nullptr;

        if( account == nullptr )
        {
            return quillet::ret_none();
        }

        return s_unicode( account->getID() );
    }

    // With no service the selection is skipped silently; nothing is logged or reported.
    void HelperScriptMethod::s_selectAccount( const WString & _accountID )
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        if( accountService != nullptr )
        {
            accountService->selectAccount( _accountID );
        }
    }

    void HelperScriptMethod::s_deleteAccount( const WString & _accountID )
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        if( accountService != nullptr )
        {
            accountService->deleteAccount( _accountID );
        }
    }

    void HelperScriptMethod::s_saveAccount()
    {
        // Accounts are written whole by saveAccounts and when the game ends.
    }

    void HelperScriptMethod::s_saveAccounts()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        if( accountService != nullptr )
        {
            // The service's saveAccountsInfo is the only save these script functions reach, since
            // s_saveAccount and s_saveAccountsInfo have empty bodies.
            accountService->saveAccountsInfo();
        }
    }

    void HelperScriptMethod::s_saveAccountsInfo()
    {
        // Kept for the scripts that call it: saveAccounts writes the list.
    }

    // False when the service is missing as well as when it reports no current account.
    bool HelperScriptMethod::s_hasCurrentAccount()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        return accountService != nullptr && accountService->hasCurrentAccount();
    }

    // Gives an empty text rather than None when no account is current, and logs an error.
    PyObject * HelperScriptMethod::s_getCurrentAccountName()
    {
        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Error getCurrentAccountName: currentAccount is none");

            return s_unicode( WString() );
        }

        return s_unicode( account->getID() );
    }

    void HelperScriptMethod::s_setDefaultAccount( const WString & _accountID )
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        if( accountService != nullptr )
        {
            accountService->setDefaultAccount( _accountID );
        }
    }

    PyObject * HelperScriptMethod::s_getDefaultAccount()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        if( accountService == nullptr )
        {
            // A missing service gives an empty text, the same as the case where no default account
            // is set.
            return s_unicode( WString() );
        }

        return s_unicode( accountService->getDefaultAccount() );
    }

    bool HelperScriptMethod::s_hasDefaultAccount()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        return accountService != nullptr && accountService->hasDefaultAccount();
    }

    // False without a service; otherwise the service's own result of selecting its default
    // account.
    bool HelperScriptMethod::s_selectDefaultAccount()
    {
        AccountServiceInterface * accountService = Helper::getService<AccountServiceInterface>( m_serviceProvider );

        return accountService != nullptr && accountService->selectDefaultAccount();
    }

    // The file name is converted to UTF-8 before the account is looked up, so an unconvertible
    // name fails first even when no account is current. Each failing step logs and returns false.
    bool HelperScriptMethod::s_writeUserBinaryFile( const WString & _fileName, const TBlobject & _data )
    {
        String utf8;

        if( Helper::unicodeToUtf8( m_serviceProvider, _fileName.c_str(), _fileName.size(), utf8 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("s_writeAccountBinaryFile: invalid file %s convert to utf8", Helper::logText( _fileName ).c_str());

            return false;
        }

        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("s_writeAccountBinaryFile: invalid write file %s (currentAccount is none)", Helper::logText( _fileName ).c_str());

            return false;
        }

        // The UTF-8 name is turned into the const_string form that the account's file functions
        // take.
        tessel::const_string name = Helper::stringizeString( m_serviceProvider, utf8.c_str(), utf8.size() );

        // The account keeps the name inside its folder.
        if( account->writeBinaryFile( name, _data ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("s_writeAccountBinaryFile: account %s invalid write file %s", Helper::logText( account->getID() ).c_str(), Helper::logText( _fileName ).c_str());

            return false;
        }

        return true;
    }

    // Same order of steps as s_writeUserBinaryFile. Each failing step logs and gives None instead
    // of a bytes object.
    PyObject * HelperScriptMethod::s_loadUserBinaryFile( const WString & _fileName )
    {
        String utf8;

        if( Helper::unicodeToUtf8( m_serviceProvider, _fileName.c_str(), _fileName.size(), utf8 ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("s_loadAccountBinaryFile: invalid convert filename %s to utf8", Helper::logText( _fileName ).c_str());

            return quillet::ret_none();
        }

        AccountInterfacePtr account = s_currentAccount( m_serviceProvider );

        if( account == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("s_loadAccountBinaryFile: invalid load file %s (currentAccount is none)", Helper::logText( _fileName ).c_str());

            return quillet::ret_none();
        }

        tessel::const_string name = Helper::stringizeString( m_serviceProvider, utf8.c_str(), utf8.size() );

        TBlobject data;

        if( account->loadBinaryFile( name, data ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("s_loadAccountBinaryFile: account %s invalid load file %s", Helper::logText( account->getID() ).c_str(), Helper::logText( _fileName ).c_str());

            return quillet::ret_none();
        }

        // PyBytes_FromStringAndSize copies the bytes, so the local TBlobject can be released when
        // the function returns.
        return PyBytes_FromStringAndSize( reinterpret_cast<const char *>(data.data()), static_cast<Py_ssize_t>(data.size()) );
    }
}
