// Voice dictation's transcription: a multipart upload with the recording in the field "audio".
// A non-empty recording answers a fixed text (or the one seeded as `voice.transcript`); a missing
// or empty one is refused the way the service refuses it.
export const DEFAULT_TRANSCRIPT = 'Texto transcrito pelo serviço de teste.';

export default function registerVoice(router) {
  router.post('/voice/transcribe', (ctx) => {
    const audio = ctx.body?.__multipart ? ctx.body.fields.audio : undefined;
    if (!audio || audio.filename === undefined) {
      return ctx.json(422, { detail: 'Envie o áudio no campo "audio".' });
    }
    if (audio.data.length === 0) {
      return ctx.json(422, { detail: 'A gravação está vazia.' });
    }
    const seeded = ctx.state.voice?.transcript;
    return { text: typeof seeded === 'string' ? seeded : DEFAULT_TRANSCRIPT };
  });
}
