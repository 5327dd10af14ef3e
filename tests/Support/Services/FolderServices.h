#pragma once

#include <filesystem>

namespace Tavik
{
    class FileServiceInterface;
    class CodecServiceInterface;
    class PluginInterface;

    // A file service with two fresh folders mounted as "pak" and "other" through the folder
    // group, and a codec service, in the shared provider; taken down, folders removed, with it.
    class FolderServices
    {
    public:
        explicit FolderServices( const char * _prefix );
        ~FolderServices();

        FolderServices( const FolderServices & ) = delete;
        FolderServices & operator = ( const FolderServices & ) = delete;

    public:
        const std::filesystem::path & folder() const { return m_folder; }
        CodecServiceInterface * codecService() const { return m_codecService; }

    private:
        std::filesystem::path m_folder;
        FileServiceInterface * m_fileService = nullptr;
        PluginInterface * m_folderPlugin = nullptr;
        CodecServiceInterface * m_codecService = nullptr;
    };
}
