import { List, SpeakerHigh, SpeakerSlash } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { appStorage } from '../core/appStorage';
import { useAuth } from '../core/AuthProvider';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { useDraft } from '../core/draftStore';
import { useLatest } from '../core/useLatest';
import { Panel } from '../core/Panel';
import { PAGE, type PageKey } from '../core/pageKeys';
import { setPageHash, type AssistantRequest } from '../core/pageLinks';
import { useDialog } from '../core/useDialog';
import { useIsMobile } from '../core/useIsMobile';
import { useModalLayer } from '../core/useModalLayer';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { VoiceInput } from '../core/VoiceInput';
import { gameApi } from '../game/gameApi';
import { readActiveHunt } from '../game/hunts';
import { assistantApi } from './assistantApi';
import { ConversationList } from './ConversationList';
import { displayOrder, isPinnedConversation, newConversationId } from './conversationStore';
import { FocusSessionBanner } from './FocusSessionBanner';
import { requestConversation, takeHuntKickoff } from './handoffs';
import { MessageView } from './MessageView';
import { SpeechController, type AudioLike, type SpeechState } from './speechController';
import { useAssistantChat } from './useAssistantChat';

export const QUICK_PROMPTS = ['Status', 'Resumo do board', 'Cards atrasados', 'O que concluí esta semana?', 'Extrai tarefas das reuniões'];

const STATUS_INTERVAL_MS = 60_000;
const KICKOFF_DELAY_MS = 80;
const OFFLINE_TEXT = 'O assistente está indisponível no momento. Você pode tentar enviar novamente.';

export interface AssistantChips {
  level: number | null;
  stamina: number | null;
  staminaMax: number | null;
  streak: number | null;
  week: number | null;
}

const numberOr = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

export function chipsFrom(profile: PromiseSettledResult<unknown>, stats: PromiseSettledResult<unknown>): AssistantChips {
  const p = profile.status === 'fulfilled' ? ((profile.value ?? {}) as Record<string, unknown>) : null;
  const s = stats.status === 'fulfilled' ? ((stats.value ?? {}) as Record<string, unknown>) : null;
  return {
    level: p ? numberOr(p.level) : null,
    stamina: p ? numberOr(p.stamina_current) : null,
    staminaMax: p ? numberOr(p.stamina_max) : null,
    streak: s ? numberOr(s.streak_days) : null,
    week: s ? numberOr(s.cards_completed_week) : null,
  };
}

function useSpeech(): { player: SpeechController; speech: SpeechState } {
  const player = useOwnedStore(
    () =>
      new SpeechController({
        storage: appStorage,
        fetchAudio: (text) => assistantApi.fetchChatSpeech(text),
        makeAudio: (url) => new Audio(url) as unknown as AudioLike,
        createUrl: (blob) => URL.createObjectURL(blob),
        revokeUrl: (url) => URL.revokeObjectURL(url),
        warn: (...values) => console.warn(...values),
      }),
  );
  const speech = useStore(player);
  return { player, speech };
}

/** The assistant composer's draft. */
const ASSISTANT_COMPOSER_WORK = 'assistant-composer';

interface PendingSend {
  conversationId: string;
  message: string;
  delay: number;
}

interface ArquitetoPageProps {
  initialRequest?: AssistantRequest | null;
  onRequestConsumed?: () => void;
  /** The board's figures for the greeting (the board is another feature's); members are checked here. */
  getBoardStats: () => Promise<unknown>;
}

// Drawn anew for each account: the chat client, its conversations and the hand-offs taken belong
// to the account that was signed in when the page was drawn.
export default function ArquitetoPage(props: ArquitetoPageProps) {
  const { token, user } = useAuth();
  return <AssistantChat key={`${token ?? ''}\n${user?.user_id ?? ''}`} {...props} />;
}

function AssistantChat({ initialRequest = null, onRequestConsumed, getBoardStats }: ArquitetoPageProps) {
  const boardStats = useLatest(getBoardStats);
  const isMobile = useIsMobile();
  const userId = useAuth().user?.user_id ?? null;
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();
  const [online, setOnline] = useState<boolean | null>(null);
  const [speechAvailable, setSpeechAvailable] = useState(false);
  const [chips, setChips] = useState<AssistantChips | null>(null);
  const [drawer, setDrawer] = useState(false);
  const drawerRef = useRef<HTMLDivElement>(null);
  useModalLayer(drawerRef, { open: isMobile && drawer, onEscape: () => setDrawer(false) });
  const { value: text, set: setText, settle: settleText } = useDraft(ASSISTANT_COMPOSER_WORK, '', {
    parse: (stored) => (typeof stored === 'string' ? stored : null),
    keep: (value) => (value.trim() !== '' ? value : null),
  });
  const { player, speech } = useSpeech();
  const voiceOn = useLatest(speech.voiceOn && speechAvailable);

  const { client, state } = useAssistantChat({
    onOnline: () => setOnline(true),
    onReply: (id, reply) => {
      if (voiceOn()) void player?.speak(id, reply);
    },
    confirm: (message, options) => showConfirm(message, options),
    notify: (message) => void showAlert(message),
  });

  // Status now and every minute; speech availability and the chips once.
  useEffect(() => {
    let alive = true;
    const ask = () =>
      assistantApi
        .chatStatus()
        .then((answer) => alive && setOnline(answer?.online === true))
        .catch(() => alive && setOnline(false));
    void ask();
    const timer = window.setInterval(ask, STATUS_INTERVAL_MS);
    assistantApi
      .ttsStatus()
      .then((answer) => alive && setSpeechAvailable(answer?.enabled === true))
      .catch(() => alive && setSpeechAvailable(false));
    void Promise.allSettled([gameApi.getGameProfile(), boardStats()()]).then(([profile, stats]) => {
      if (alive) setChips(chipsFrom(profile, stats));
    });
    return () => {
      alive = false;
      window.clearInterval(timer);
    };
  }, [boardStats]);

  // Hand-offs: kept in refs, which survive a remount of the same page instance, so each one makes
  // one conversation and sends one message.
  const pending = useRef<PendingSend[]>([]);
  const consumedRequests = useRef(new Set<string>());
  const [pendingTick, setPendingTick] = useState(0);

  const takeKickoff = useCallback(() => {
    if (client.getState().run.kind !== 'idle') return;
    const handoff = takeHuntKickoff(appStorage, readActiveHunt(), Date.now(), newConversationId);
    if (!handoff || !client.addConversation(handoff.session)) return;
    pending.current.push({ conversationId: handoff.session.id, message: handoff.message, delay: KICKOFF_DELAY_MS });
    setPendingTick((n) => n + 1);
  }, [client]);

  useEffect(() => {
    takeKickoff();
  }, [takeKickoff]);

  useEffect(() => {
    if (!initialRequest || consumedRequests.current.has(initialRequest.id)) return;
    const session = requestConversation(initialRequest, Date.now(), newConversationId());
    if (!client.addConversation(session)) return;
    consumedRequests.current.add(initialRequest.id);
    pending.current.push({ conversationId: session.id, message: initialRequest.message, delay: 0 });
    setPendingTick((n) => n + 1);
    onRequestConsumed?.();
  }, [client, initialRequest, onRequestConsumed]);

  // A pending message goes once its conversation is the active one, and not before.
  const activeId = state.activeId;
  const running = state.run.kind === 'running';
  useEffect(() => {
    if (running) return;
    const next = pending.current.find((p) => p.conversationId === activeId);
    if (!next) return;
    const timer = window.setTimeout(() => {
      if (client.sendText(next.message)) pending.current = pending.current.filter((p) => p !== next);
    }, next.delay);
    return () => window.clearTimeout(timer);
  }, [client, activeId, running, pendingTick]);

  // The list follows the newest message.
  const listRef = useRef<HTMLDivElement | null>(null);
  const messages = state.messages;
  useEffect(() => {
    const list = listRef.current;
    if (list && typeof list.scrollTo === 'function') list.scrollTo({ top: list.scrollHeight, behavior: 'smooth' });
  }, [messages]);


  const isPinned = (id: string) => isPinnedConversation(id, userId);
  const ordered = displayOrder(state.sessions, userId);
  const voice = speechAvailable;

  const send = (content: string) => {
    if (client.sendText(content)) settleText('');
  };
  const onComposerKey = (event: KeyboardEvent<HTMLTextAreaElement | HTMLInputElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send(text);
    }
  };
  const rows = Math.min(4, Math.max(1, text.split('\n').length));

  const list = (
    <ConversationList
      sessions={ordered}
      activeId={state.activeId}
      running={running}
      isPinned={isPinned}
      onNew={() => {
        client.newConversation();
        setDrawer(false);
      }}
      onSelect={(id) => {
        client.select(id);
        setDrawer(false);
      }}
      onRename={(id, title) => client.rename(id, title)}
      onDelete={(id) => void client.remove(id)}
    />
  );

  const voiceToggle = (hint: string) => (
    <button
      type="button"
      className="n-btn n-btn-ghost"
      title={hint}
      aria-label={hint}
      aria-pressed={speech.voiceOn}
      onClick={() => player?.toggleVoice()}
    >
      {speech.voiceOn ? <SpeakerHigh size={16} /> : <SpeakerSlash size={16} />}
    </button>
  );

  const chip = (label: string, hint: string, target: PageKey | null) =>
    target ? (
      <button type="button" className="n-chip" title={hint} style={{ minHeight: 30 }} onClick={() => setPageHash(target)}>
        {label}
      </button>
    ) : (
      <span className="n-chip" title={hint}>
        {label}
      </span>
    );

  return (
    <section className="assistant-page flex min-h-0 flex-col gap-3" aria-label="Assistente">
      {/* The top bar wraps rather than scrolling sideways: on a phone the chips take a second row. */}
      <div className={isMobile ? 'flex flex-wrap items-center gap-x-2 gap-y-1' : 'flex flex-wrap items-center gap-2'}>
        {isMobile && (
          <button type="button" className="n-btn n-btn-outline" onClick={() => setDrawer(true)}>
            <List size={14} aria-hidden="true" /> Conversas
          </button>
        )}
        {online !== null && (
          <span className="flex items-center gap-1" style={{ fontSize: 12, color: online ? 'var(--ok-text)' : 'var(--bad-text)' }}>
            <span aria-hidden="true" style={{ width: 7, height: 7, borderRadius: 999, background: online ? 'var(--ok)' : 'var(--bad)' }} />
            {online ? 'online' : 'indisponível'}
          </span>
        )}
        {voice && (
          <span className="flex items-center gap-1">
            {voiceToggle(speech.voiceOn ? 'Voz do Assistente: ligada (clique para silenciar)' : 'Voz do Assistente: desligada')}
            {speech.voiceOn && (
              <>
                <button type="button" className="n-btn n-btn-ghost" title="Mais devagar" aria-label="Mais devagar" onClick={() => player?.changeRate(-1)}>
                  −
                </button>
                <span className="font-mono" title="Velocidade da fala (aplica ao vivo)" style={{ fontSize: 12 }}>
                  {speech.rate.toFixed(2)}×
                </span>
                <button type="button" className="n-btn n-btn-ghost" title="Mais rápido" aria-label="Mais rápido" onClick={() => player?.changeRate(1)}>
                  +
                </button>
              </>
            )}
          </span>
        )}
        <span className="ml-auto flex flex-wrap items-center gap-2">
          {chips?.level != null && chip(`Lv ${chips.level}`, 'Nível da sua conta: abrir Hoje', PAGE.today)}
          {chips?.stamina != null &&
            chip(`⚡ ${chips.stamina}${chips.staminaMax != null ? `/${chips.staminaMax}` : ''}`, 'Energia: criar tarefas consome', PAGE.today)}
          {chips?.streak != null && chips.streak > 0 && chip(`🔥 ${chips.streak}d`, 'Sequência de dias', null)}
          {chips?.week != null && chip(`✅ ${chips.week} na semana`, 'Cards concluídos esta semana: abrir Tarefas', PAGE.board)}
        </span>
      </div>

      <div className="flex min-h-0 flex-1 gap-3">
        {!isMobile && (
          <aside className="min-h-0 shrink-0" style={{ width: 240, minWidth: 200 }}>
            {list}
          </aside>
        )}

        <div className="n-card flex min-h-0 min-w-0 flex-1 flex-col overflow-hidden">
          <FocusSessionBanner onTick={takeKickoff} />
          {online === false && (
            <div role="status" style={{ padding: '8px 12px', fontSize: 13, background: 'color-mix(in srgb, var(--bad) 12%, transparent)', color: 'var(--bad-text)' }}>
              {OFFLINE_TEXT}
            </div>
          )}
          {speech.warning && (
            <div role="alert" className="flex items-center gap-2" style={{ padding: '8px 12px', fontSize: 13, background: 'color-mix(in srgb, var(--warn) 12%, transparent)', color: 'var(--warn-text)' }}>
              <span className="flex-1">{speech.warning}</span>
              <button type="button" className="n-btn n-btn-ghost" onClick={() => player?.dismissWarning()}>
                Dispensar
              </button>
            </div>
          )}

          <div ref={listRef} className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto" style={{ padding: 12 }} data-message-list>
            {state.messages.length === 0 ? (
              <div className="m-auto w-full">
                <Panel title="Pronto para conversar">
                  <div className="flex flex-col gap-2" style={{ padding: 20 }}>
                    <p style={{ margin: 0, fontSize: 15 }}>Fale com Quillmark.</p>
                    <p style={{ margin: 0, fontSize: 13, color: 'var(--color-neutral-400)' }}>
                      Peça ajuda com tarefas, estudos, reuniões, artigos e e-mails.
                    </p>
                    <div className="flex flex-wrap gap-2" style={{ marginTop: 6 }}>
                      {QUICK_PROMPTS.map((prompt) => (
                        <button key={prompt} type="button" className="n-btn n-btn-outline" disabled={running} onClick={() => send(prompt)}>
                          {prompt}
                        </button>
                      ))}
                    </div>
                  </div>
                </Panel>
              </div>
            ) : (
              state.messages.map((message, index) => (
                <MessageView
                  key={message.id}
                  msg={message}
                  isLast={index === state.messages.length - 1}
                  onRetry={() => client.retry()}
                  voice={voice}
                  playing={speech.playingId === message.id}
                  onSpeak={(id, content) => void player?.speak(id, content)}
                />
              ))
            )}
          </div>

          {state.messages.length > 0 && !running && (
            <div className="flex flex-wrap gap-1.5" style={{ padding: '6px 12px 0' }}>
              {QUICK_PROMPTS.map((prompt) => (
                <button key={prompt} type="button" className="n-chip" style={{ minHeight: isMobile ? 26 : 30 }} onClick={() => send(prompt)}>
                  {prompt}
                </button>
              ))}
            </div>
          )}

          {/* One row on a phone too: a second row would take the height the messages need. */}
          <div className="flex items-end gap-2" style={{ padding: isMobile ? 8 : 12 }}>
            <div className="min-w-0 flex-1">
              <VoiceInput
                className="n-input w-full min-w-0 flex-1"
                aria-label="Mensagem"
                placeholder="Escreva sua mensagem…"
                rows={rows}
                value={text}
                onChange={(event) => setText(event.target.value)}
                onKeyDown={onComposerKey}
                style={{ resize: 'none', minHeight: 44 }}
              />
            </div>
            {/* A phone keeps the voice toggle in the top bar only, leaving the field its width. */}
            {voice && !isMobile && voiceToggle(speech.voiceOn ? 'Voz do Assistente: ligada' : 'Voz do Assistente: desligada')}
            {running ? (
              <button type="button" className="n-btn n-btn-danger" onClick={() => client.stop()}>
                Parar
              </button>
            ) : (
              <button type="button" className="n-btn n-btn-primary" disabled={text.trim() === ''} onClick={() => send(text)}>
                Enviar
              </button>
            )}
          </div>
        </div>
      </div>

      {isMobile && drawer && (
        <div ref={drawerRef} role="dialog" aria-modal="true" aria-label="Conversas" className="fixed inset-0" style={{ zIndex: 70 }}>
          <button type="button" aria-label="Fechar conversas" className="absolute inset-0" style={{ background: 'rgb(0 0 0 / 0.5)' }} onClick={() => setDrawer(false)} />
          <div
            className="absolute left-0 bottom-0 overflow-y-auto"
            style={{ top: 56, width: 280, padding: 12, background: 'var(--color-surface)', boxShadow: '0 0 0 1px var(--color-divider)' }}
          >
            {list}
          </div>
        </div>
      )}

      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
    </section>
  );
}
