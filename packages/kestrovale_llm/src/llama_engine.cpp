/*
 * Turns a prompt into generated text with one llama.cpp model held in memory. A completion renders
 * the model's chat template around a placeholder, tokenises the scaffold and the user's text
 * apart, decodes the joined tokens in batches, then samples and decodes one token at a time while
 * reporting the growing text. The cancel flag, shared with the owner, is read between these steps
 * and from inside the library's decoding. A load has to succeed before a completion does any work.
 */
#include "llama_engine.h"

#include "llama_library.h"

#include <algorithm>

namespace kestrovale::llama {

namespace {

// Raised in load once the library has returned a model and lowered by ModelFree, so it follows the
// owning pointer. Atomic because it may be read from a thread other than the one that loads.
std::atomic<int> modelsAlive{0};

/// Stands where the user's text goes while the template is applied; the
/// text is tokenised on its own, so it is never parsed for control tokens.
constexpr char contentMark[] = "\x1f\x1e kestrovale user text \x1e\x1f";

// The sampler chain of every completion: a light repetition penalty, then
// greedy choice among the likeliest (temperature 0 never draws at random).
constexpr int32_t penaltyLastTokens = 64;
// A positive logit is divided by this and a negative one multiplied, so both sink: 2.2 becomes
// 2.0, while -1.0 becomes -1.1.
constexpr float penaltyRepeat = 1.1f;
constexpr int32_t topK = 40;
constexpr float topP = 0.9f;

// The library polls this while it computes, and true makes the decode under way return early with
// a non-zero status. Relaxed order is enough, as no other data is published through the flag.
bool abortWhenCancelled(void *flag)
{
    return static_cast<std::atomic<bool> *>(flag)->load(std::memory_order_relaxed);
}

Result<std::vector<llama_token>, LlmFailed> tokenise(const llama_vocab *vocab, const QByteArray &text,
                                                     bool addSpecial, bool parseSpecial)
{
    // A first guess of one token per byte plus two for the special tokens a vocabulary may add:
    // five bytes of text get seven slots.
    std::vector<llama_token> tokens(std::size_t(text.size()) + 2);
    int32_t count = llama_tokenize(vocab, text.constData(), int32_t(text.size()), tokens.data(),
                                   int32_t(tokens.size()), addSpecial, parseSpecial);
    // A negative count is the room needed, negated: -9 means nine slots, so the second call has
    // exactly enough.
    if (count < 0) {
        tokens.resize(std::size_t(-count));
        count = llama_tokenize(vocab, text.constData(), int32_t(text.size()), tokens.data(),
                               int32_t(tokens.size()), addSpecial, parseSpecial);
    }
    if (count < 0)
        return LlmFailed{QStringLiteral("the prompt could not be tokenised")};
    tokens.resize(std::size_t(count));
    return tokens;
}

struct SamplerFree {
    void operator()(llama_sampler *sampler) const { llama_sampler_free(sampler); }
};

// The order matters: the penalty changes the logits before the filters rank them, and the greedy
// step comes last because a chain must end with a sampler that picks a token. The chain owns the
// samplers added to it, so freeing it frees them too.
std::unique_ptr<llama_sampler, SamplerFree> samplerChain(const llama_vocab *vocab)
{
    std::unique_ptr<llama_sampler, SamplerFree> chain(
        llama_sampler_chain_init(llama_sampler_chain_default_params()));
    llama_sampler_chain_add(chain.get(),
                            llama_sampler_init_penalties(llama_vocab_n_tokens(vocab), penaltyLastTokens,
                                                         penaltyRepeat, 0.0f, 0.0f));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_top_k(topK));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_top_p(topP, 1));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_temp(0.0f));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_greedy());
    return chain;
}

} // namespace

int liveModels()
{
    return modelsAlive.load();
}

// Looks back from the end for the last lead byte and compares the length it announces with the
// bytes there. For 'a' E2 82 the lead E2 wants three bytes and has two, so the result is 1; once
// AC arrives it is 4.
qsizetype wholeUtf8Length(const QByteArray &bytes)
{
    const qsizetype end = bytes.size();
    // A character is at most four bytes: only the last three can be the
    // start of one still arriving.
    for (qsizetype lead = end - 1; lead >= 0 && lead >= end - 3; --lead) {
        const auto byte = static_cast<unsigned char>(bytes[lead]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation: look further back for its lead
        // C0, C1 and F5 upwards can never start a character, so they count as one byte and are not
        // held back.
        const qsizetype length = byte >= 0xC2 && byte <= 0xDF ? 2
            : byte >= 0xE0 && byte <= 0xEF                    ? 3
            : byte >= 0xF0 && byte <= 0xF4                    ? 4
                                                              : 1;
        return length > end - lead ? lead : end;
    }
    // Reached when the input is empty or its last bytes, up to three, are all continuations: a
    // finished four-byte character or stray bytes, neither of which is worth waiting for.
    return end;
}

// unique_ptr skips its deleter for null, so the count falls only for a model that was counted.
void LlamaEngine::ModelFree::operator()(llama_model *model) const
{
    llama_model_free(model);
    --modelsAlive;
}

LlamaEngine::LlamaEngine(std::shared_ptr<std::atomic<bool>> cancelled) : m_cancelled(std::move(cancelled)) {}

LlamaEngine::~LlamaEngine()
{
    unload();
}

std::optional<LlmFailed> LlamaEngine::load(const QString &path)
{
    unload();
    llama_model *model = llama_model_load_from_file(path.toUtf8().constData(), modelParams());
    if (!model)
        return LlmFailed{QStringLiteral("the model file %1 could not be loaded").arg(path)};
    // Counted before the context is tried, since a failure there frees the model through the
    // deleter, which counts down.
    ++modelsAlive;
    m_model.reset(model);
    m_context.reset(llama_init_from_model(model, contextParams()));
    if (!m_context) {
        unload();
        return LlmFailed{QStringLiteral("no context could be made for the model %1").arg(path)};
    }
    // The library keeps the raw pointer; m_cancelled holds the flag alive for as long as the
    // context exists.
    llama_set_abort_callback(m_context.get(), &abortWhenCancelled, m_cancelled.get());
    return std::nullopt;
}

void LlamaEngine::unload()
{
    // The context refers to the model, so it has to go first. Both resets do nothing when empty,
    // which lets load and the destructor call this at any time.
    m_context.reset();
    m_model.reset();
}

bool LlamaEngine::loaded() const
{
    return m_context != nullptr;
}

Result<std::vector<llama_token>, LlmFailed> LlamaEngine::promptTokens(const QString &prompt) const
{
    if (!m_model)
        return LlmFailed{QStringLiteral("no model loaded")};
    const char *templateText = llama_model_chat_template(m_model.get(), nullptr);
    if (!templateText)
        return LlmFailed{QStringLiteral("the model has no chat template")};
    const llama_chat_message message{"user", contentMark};
    QByteArray rendered(256, '\0');
    int32_t length = llama_chat_apply_template(templateText, &message, 1, true, rendered.data(),
                                               int32_t(rendered.size()));
    // The returned length is what the whole text needs, even when the buffer was too small: 300
    // against the first 256 bytes means growing to 300 and rendering again.
    if (length > rendered.size()) {
        rendered.resize(length);
        length = llama_chat_apply_template(templateText, &message, 1, true, rendered.data(),
                                           int32_t(rendered.size()));
    }
    if (length < 0)
        return LlmFailed{QStringLiteral("the model's chat template is not one the library knows")};
    rendered.truncate(length);
    const qsizetype mark = rendered.indexOf(contentMark);
    if (mark < 0)
        return LlmFailed{QStringLiteral("the model's chat template drops the user's message")};

    const llama_vocab *vocab = llama_model_get_vocab(m_model.get());
    // Only this first part asks for the vocabulary's special tokens, so a start token appears
    // once, at the very front, and not again in the middle of the prompt.
    const auto before = tokenise(vocab, rendered.first(mark), true, true);
    const auto content = tokenise(vocab, prompt.toUtf8(), false, false);
    // sizeof counts the terminating null, hence the minus one to land just behind the mark.
    const auto after = tokenise(vocab, rendered.sliced(mark + qsizetype(sizeof contentMark) - 1), false,
                                true);
    for (const auto *part : {&before, &content, &after})
        if (!part->ok())
            return part->error();
    std::vector<llama_token> tokens = *before;
    tokens.insert(tokens.end(), content->begin(), content->end());
    tokens.insert(tokens.end(), after->begin(), after->end());
    return tokens;
}

LlmResult LlamaEngine::complete(const QString &prompt, int maxTokens,
                                const std::function<void(const QString &)> &onText)
{
    if (!loaded())
        return LlmError{LlmFailed{QStringLiteral("no model loaded")}};
    auto prompted = promptTokens(prompt);
    if (!prompted.ok())
        return LlmError{prompted.error()};
    std::vector<llama_token> tokens = std::move(prompted).value();
    const auto contextSize = qsizetype(llama_n_ctx(m_context.get()));
    // The context never shifts: a prompt that fills it leaves no room to
    // answer, and the answer stops where the context ends.
    if (qsizetype(tokens.size()) >= contextSize)
        return LlmError{LlmFailed{QStringLiteral("the prompt of %1 tokens does not fit the context of %2")
                                      .arg(tokens.size())
                                      .arg(contextSize)}};
    const qsizetype room = contextSize - qsizetype(tokens.size());
    // With 4000 prompt tokens in a context of 4096 there is room for 96, so a request for 200
    // yields at most 96. A negative request becomes 0 and gives an empty, truncated answer.
    const qsizetype limit = std::min<qsizetype>(std::max(maxTokens, 0), room);

    // Each completion starts from an empty memory; without this the previous prompt and answer
    // would still take up room and influence the new one.
    llama_memory_clear(llama_get_memory(m_context.get()), true);
    const auto cancelled = [this] { return m_cancelled->load(); };
    const auto batchSize = qsizetype(llama_n_batch(m_context.get()));
    // One decode accepts at most a batch: with batches of 2048, a prompt of 3000 tokens goes in as
    // 2048 and then 952.
    for (qsizetype start = 0; start < qsizetype(tokens.size()); start += batchSize) {
        const auto count = int32_t(std::min(batchSize, qsizetype(tokens.size()) - start));
        const int32_t status = llama_decode(m_context.get(),
                                            llama_batch_get_one(tokens.data() + start, count));
        // Checked before the status, because an aborted decode also returns non-zero and would
        // otherwise be reported as a failure.
        if (cancelled())
            return LlmError{LlmCancelled{}};
        if (status != 0)
            return LlmError{LlmFailed{QStringLiteral("the prompt could not be read (%1)").arg(status)}};
    }

    const llama_vocab *vocab = llama_model_get_vocab(m_model.get());
    // Made anew for each completion, so the penalty window starts empty and fills only with
    // sampled tokens, not with the prompt.
    const auto sampler = samplerChain(vocab);
    QByteArray bytes;
    qsizetype told = 0;
    bool stopped = false;
    for (qsizetype generated = 0; generated < limit; ++generated) {
        if (cancelled())
            return LlmError{LlmCancelled{}};
        // Index -1 reads the logits of the last token decoded: the prompt's end in the first
        // round, the previous answer token afterwards.
        llama_token token = llama_sampler_sample(sampler.get(), m_context.get(), -1);
        if (llama_vocab_is_eog(vocab, token)) {
            stopped = true;
            break;
        }
        char piece[256];
        const int32_t length = llama_token_to_piece(vocab, token, piece, int32_t(sizeof piece), 0, false);
        if (length > 0)
            bytes.append(piece, length);
        // A token may end in the middle of a character, so onText is called only when the whole
        // part has grown, not for every token.
        const qsizetype whole = wholeUtf8Length(bytes);
        if (whole > told && onText) {
            told = whole;
            onText(QString::fromUtf8(bytes.first(whole)));
        }
        if (generated + 1 == limit)
            break; // nothing more is read, so the last token is not decoded
        const int32_t status = llama_decode(m_context.get(), llama_batch_get_one(&token, 1));
        if (cancelled())
            return LlmError{LlmCancelled{}};
        if (status != 0)
            return LlmError{LlmFailed{QStringLiteral("generation failed (%1)").arg(status)}};
    }
    // Catches a cancel that arrived after the last check in the loop, or when the limit was 0 and
    // the loop never ran.
    if (cancelled())
        return LlmError{LlmCancelled{}};
    return LlmCompletion{.text = QString::fromUtf8(bytes), .truncated = !stopped};
}

} // namespace kestrovale::llama
