/*
 * Appends the steps of a link-target script as one byte each; every method returns the script
 * itself, so calls chain.
 */
#include "link_script.h"

LinkScript &LinkScript::step(LinkStep step)
{
    m_data.append(char(step));
    return *this;
}

LinkScript &LinkScript::feed(const QByteArray &bytes)
{
    // Longer input is cut to 65535 bytes, so the two length bytes always match the bytes that
    // follow.
    const auto length = std::uint16_t(qMin<qsizetype>(bytes.size(), 0xFFFF));
    step(LinkStep::Feed);
    m_data.append(char(length & 0xFF)).append(char(length >> 8));
    m_data.append(bytes.left(length));
    return *this;
}

LinkScript &LinkScript::arrive(const QByteArray &bytes)
{
    return feed(bytes).step(LinkStep::Poll);
}

LinkScript &LinkScript::repeat(LinkStep s, int times)
{
    for (int i = 0; i < times; ++i)
        step(s);
    return *this;
}
