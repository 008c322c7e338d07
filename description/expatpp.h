#pragma once

#include <expat.h>

#include <exception>

// A thin wrapper over expat that turns its callbacks into virtual operations. All of them do
// nothing here; a derived class overrides the ones it needs.
class expatpp
{
public:
    // With createParser set, makes an expat parser (no encoding named) that calls this object.
    explicit expatpp(bool createParser);
    virtual ~expatpp();

    expatpp(const expatpp&) = delete;
    expatpp& operator=(const expatpp&) = delete;

    virtual void onStartElement(const XML_Char* name, const XML_Char** attributes);
    virtual void onEndElement(const XML_Char* name);
    virtual void onCharacterData(const XML_Char* text, int length);
    virtual void onProcessingInstruction(const XML_Char* target, const XML_Char* data);
    virtual void onDefault(const XML_Char* text, int length);
    virtual int onNotStandalone();
    virtual void onUnparsedEntityDecl(const XML_Char* entityName, const XML_Char* base,
                                      const XML_Char* systemId, const XML_Char* publicId,
                                      const XML_Char* notationName);
    virtual void onNotationDecl(const XML_Char* notationName, const XML_Char* base,
                                const XML_Char* systemId, const XML_Char* publicId);
    virtual void onStartNamespaceDecl(const XML_Char* prefix, const XML_Char* uri);
    virtual void onEndNamespaceDecl(const XML_Char* prefix);

    // Newer expat may hold back a token until more input comes (reparse deferral). Where the
    // library lets the caller choose, setReparseDeferral picks it for this parser, restarts
    // included; elsewhere it does nothing and the library's behaviour holds.
    static bool canChooseReparseDeferral();
    void setReparseDeferral(bool enabled);

protected:
    // Hands one piece of text to expat. An exception raised by a handler stops expat and is
    // raised again here, after expat has returned, so that it never crosses expat's frames.
    XML_Status parsePiece(const char* text, int length, bool isFinal);
    // Makes the expat parser ready for a new document, with this object's handlers; settings
    // made on it since its creation are kept.
    void restartParser();

    XML_Parser m_parser = nullptr;

private:
    void registerHandlers();
    void applyReparseDeferral();
    template <typename Handler> void guard(Handler&& handler) noexcept;

    std::exception_ptr m_pendingError;
    int m_nReparseDeferral = -1; // -1: the library's default

    friend struct ExpatTrampolines;
};
