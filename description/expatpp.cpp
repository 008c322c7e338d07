/*
 * Connects expat's C callbacks to the virtual operations of a C++ object and keeps exceptions out
 * of expat's own frames. Expat calls a static trampoline with the object as user data, and the
 * trampoline runs the matching virtual operation inside guard. An exception caught there is stored
 * and expat is stopped; parsePiece raises it again once XML_Parse has returned. Resetting an expat
 * parser wipes its handlers and its deferral setting, so restartParser puts both back before the
 * next document.
 */
#include "description/expatpp.h"

#include <utility>

// Expat's handlers: each finds the object in the user data and calls its virtual operation.
struct ExpatTrampolines
{
    static expatpp& self(void* userData) { return *static_cast<expatpp*>(userData); }

    static void startElement(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        self(user).guard([&] { self(user).onStartElement(name, attributes); });
    }
    static void endElement(void* user, const XML_Char* name)
    {
        self(user).guard([&] { self(user).onEndElement(name); });
    }
    static void characterData(void* user, const XML_Char* text, int length)
    {
        self(user).guard([&] { self(user).onCharacterData(text, length); });
    }
    static void processingInstruction(void* user, const XML_Char* target, const XML_Char* data)
    {
        self(user).guard([&] { self(user).onProcessingInstruction(target, data); });
    }
    static void defaultHandler(void* user, const XML_Char* text, int length)
    {
        self(user).guard([&] { self(user).onDefault(text, length); });
    }
    static int notStandalone(void* user)
    {
        // Stays 0 when the operation raises or an earlier error is pending; expat takes 0 as a
        // refusal and ends the parse.
        int answer = 0;
        self(user).guard([&] { answer = self(user).onNotStandalone(); });
        return answer;
    }
    static void unparsedEntityDecl(void* user, const XML_Char* entityName, const XML_Char* base,
                                   const XML_Char* systemId, const XML_Char* publicId,
                                   const XML_Char* notationName)
    {
        self(user).guard(
            [&] {
                self(user).onUnparsedEntityDecl(entityName, base, systemId, publicId, notationName);
            });
    }
    static void notationDecl(void* user, const XML_Char* notationName, const XML_Char* base,
                             const XML_Char* systemId, const XML_Char* publicId)
    {
        self(user).guard([&]
                         { self(user).onNotationDecl(notationName, base, systemId, publicId); });
    }
    static void startNamespaceDecl(void* user, const XML_Char* prefix, const XML_Char* uri)
    {
        self(user).guard([&] { self(user).onStartNamespaceDecl(prefix, uri); });
    }
    static void endNamespaceDecl(void* user, const XML_Char* prefix)
    {
        self(user).guard([&] { self(user).onEndNamespaceDecl(prefix); });
    }
};

expatpp::expatpp(bool createParser)
{
    // Without a parser the object stays usable: parsePiece answers XML_STATUS_ERROR, and
    // restartParser returns at once. A failed creation below ends in the same state.
    if (!createParser)
        return;
    m_parser = XML_ParserCreate(nullptr);
    if (m_parser == nullptr)
        return;
    registerHandlers();
}

void expatpp::registerHandlers()
{
    // The trampolines cast the user data straight back to expatpp*, so exactly that pointer type
    // must go in, not a pointer to a derived class.
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, ExpatTrampolines::startElement, ExpatTrampolines::endElement);
    XML_SetCharacterDataHandler(m_parser, ExpatTrampolines::characterData);
    XML_SetProcessingInstructionHandler(m_parser, ExpatTrampolines::processingInstruction);
    // With this handler set, expat no longer expands references to internal entities declared in
    // the document; it passes them to onDefault instead.
    XML_SetDefaultHandler(m_parser, ExpatTrampolines::defaultHandler);
    XML_SetNotStandaloneHandler(m_parser, ExpatTrampolines::notStandalone);
    XML_SetUnparsedEntityDeclHandler(m_parser, ExpatTrampolines::unparsedEntityDecl);
    XML_SetNotationDeclHandler(m_parser, ExpatTrampolines::notationDecl);
    XML_SetNamespaceDeclHandler(m_parser, ExpatTrampolines::startNamespaceDecl,
                                ExpatTrampolines::endNamespaceDecl);
}

expatpp::~expatpp()
{
    if (m_parser != nullptr)
        XML_ParserFree(m_parser);
}

template <typename Handler> void expatpp::guard(Handler&& handler) noexcept
{
    // Expat may still deliver a few callbacks after being stopped, such as the end of an empty
    // element. They are dropped here, so the first exception is the one that is kept.
    if (m_pendingError)
        return;
    try
    {
        handler();
    }
    catch (...)
    {
        m_pendingError = std::current_exception();
        // XML_FALSE makes the stop final: XML_Parse returns an error rather than a suspended state
        // that could be resumed.
        XML_StopParser(m_parser, XML_FALSE);
    }
}

void expatpp::restartParser()
{
    if (m_parser == nullptr)
        return;
    XML_ParserReset(m_parser, nullptr);
    registerHandlers();
    applyReparseDeferral();
}

bool expatpp::canChooseReparseDeferral()
{
#ifdef UNDULO_EXPAT_HAS_REPARSE_DEFERRAL
    return true;
#else
    return false;
#endif
}

void expatpp::setReparseDeferral(bool enabled)
{
    // Remembered as well as applied, so that restartParser can set it again, and so that a call
    // without a parser does no harm.
    m_nReparseDeferral = enabled ? 1 : 0;
    applyReparseDeferral();
}

void expatpp::applyReparseDeferral()
{
#ifdef UNDULO_EXPAT_HAS_REPARSE_DEFERRAL
    if (m_parser != nullptr && m_nReparseDeferral >= 0)
        XML_SetReparseDeferralEnabled(m_parser, m_nReparseDeferral != 0 ? XML_TRUE : XML_FALSE);
#endif
}

XML_Status expatpp::parsePiece(const char* text, int length, bool isFinal)
{
    if (m_parser == nullptr)
        return XML_STATUS_ERROR;
    const XML_Status status = XML_Parse(m_parser, text, length, isFinal ? XML_TRUE : XML_FALSE);
    // Checked before the status, which would merely say that parsing was aborted. The exchange
    // empties m_pendingError first; otherwise guard would skip all handlers of the next document
    // and the old exception would be raised again.
    if (m_pendingError)
        std::rethrow_exception(std::exchange(m_pendingError, nullptr));
    return status;
}

void expatpp::onStartElement(const XML_Char*, const XML_Char**) {}
void expatpp::onEndElement(const XML_Char*) {}
void expatpp::onCharacterData(const XML_Char*, int) {}
void expatpp::onProcessingInstruction(const XML_Char*, const XML_Char*) {}
void expatpp::onDefault(const XML_Char*, int) {}
int expatpp::onNotStandalone()
{
    // Not a neutral answer: expat then rejects a document that names an external DTD subset
    // without declaring itself standalone. A derived class that accepts such documents must return
    // nonzero.
    return 0;
}
void expatpp::onUnparsedEntityDecl(const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*, const XML_Char*)
{
}
void expatpp::onNotationDecl(const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {}
void expatpp::onStartNamespaceDecl(const XML_Char*, const XML_Char*) {}
void expatpp::onEndNamespaceDecl(const XML_Char*) {}
