import { ArchiveIcon, CheckCircleIcon, CrosshairIcon, PencilIcon, XIcon } from '@phosphor-icons/react';
import { useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { useDraft } from '../core/draftStore';
import { cutTitle } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import { useModalLayer } from '../core/useModalLayer';
import { MessageRenderer } from '../assistant/MessageRenderer';
import { fmtMinutes } from './boardHelpers';
import { BOARD_CHIP_STYLE, DIFFICULTY_SCALE, DONE_LIST, type BoardCard, type BoardLabel } from './boardRecords';
import { boardFailure } from './boardTexts';
import { cardEditorWork, cardUpdateFor, changedFields, draftOf, restoredDraft, singleLine, titleRows, type CardDraft } from './cardEditing';
import { LabelCombobox } from './LabelCombobox';
import { workspaceApi } from './workspaceApi';

export interface CardModalProps {
  card: BoardCard;
  boardLabels: readonly BoardLabel[];
  onClose: () => void;
  /** Escape's way out, when it differs from `onClose` (the board closes then without reloading). */
  onDismiss?: () => void;
  onSaved: () => void;
  onLabelsChanged: () => void;
  onRefreshLabels: () => void;
  onArchive: (card: BoardCard) => void;
  onStartHunt: (card: BoardCard) => void;
  onComplete: (card: BoardCard) => void;
  /** The card has a move in flight: "Concluir" waits for it. */
  moving?: boolean;
  /** Shows an alert; resolves once it is closed. */
  showAlert: (text: string) => Promise<unknown>;
  /** Asks a question; resolves true when it is confirmed. */
  showConfirm: (text: string, options: { confirmLabel: string; cancelLabel: string; destructive: boolean }) => Promise<boolean>;
}

export const cardModalTexts = {
  saveFailed: (message: string) => `Falha ao salvar: ${message}`,
  addLabelFailed: (message: string) => `Falha ao adicionar etiqueta: ${message}`,
  removeLabelFailed: (message: string) => `Falha ao remover label: ${message}`,
  removeLabel: (name: string) => `Remover label ${name}`,
  completeTitle: 'Mover para Done: dispara as recompensas',
  discardQuestion: 'Descartar as alterações deste card?',
  keepEditing: 'Continuar editando',
  discard: 'Descartar',
} as const;

function SectionTitle({ children }: { children: ReactNode }) {
  return (
    <p style={{ fontSize: 10.5, textTransform: 'uppercase', letterSpacing: '0.16em', color: 'var(--color-neutral-400)', marginBottom: 8 }}>
      {children}
    </p>
  );
}

const DIFFICULTY_CHOSEN: CSSProperties = {
  borderColor: 'var(--color-accent)',
  background: 'color-mix(in srgb, var(--color-accent) 14%, transparent)',
  color: 'var(--color-accent-200)',
};

// The editor of one card: fields saved together with "Salvar", labels changed at once.
export function CardModal({ card, boardLabels, onClose, onDismiss, onSaved, onLabelsChanged, onRefreshLabels, onArchive, onStartHunt, onComplete, moving = false, showAlert, showConfirm }: CardModalProps) {
  // The changed fields are kept as typed, and laid over the card when it opens again.
  const { value: draft, set: setDraft, settle } = useDraft<CardDraft>(cardEditorWork(card.id), () => draftOf(card), {
    parse: (stored) => restoredDraft(card, stored),
    keep: (value) => changedFields(card, value),
  });
  const [labels, setLabels] = useState<BoardLabel[]>(() => [...(card.labels ?? [])]);
  const [labelBusy, setLabelBusy] = useState(false);
  const [saving, setSaving] = useState(false);
  const hadDescription = useRef(Boolean(card.desc)).current;
  const [editingDesc, setEditingDesc] = useState(!hadDescription);
  // Read at once by a second request started before the re-render.
  const labelRunning = useRef(false);
  const savingNow = useRef(false);
  const asking = useRef(false);
  // Escape, "Fechar" and the backdrop leave at once with nothing changed, and ask first otherwise.
  const leave = async (close: () => void) => {
    if (asking.current) return;
    if (changedFields(card, draft) !== null) {
      asking.current = true;
      const discard = await showConfirm(cardModalTexts.discardQuestion, {
        confirmLabel: cardModalTexts.discard,
        cancelLabel: cardModalTexts.keepEditing,
        destructive: true,
      });
      asking.current = false;
      if (!discard) return;
    }
    settle(draftOf(card));
    close();
  };
  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: () => void leave(onDismiss ?? onClose) });
  const pressedBackdrop = useRef(false);
  const change = (patch: Partial<CardDraft>) => setDraft((d) => ({ ...d, ...patch }));
  const done = card.list === DONE_LIST;

  const save = async () => {
    if (savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    try {
      const update = cardUpdateFor(card, draft);
      if (Object.keys(update).length > 0) await workspaceApi.updateBoardCard(card.id, update);
    } catch (failure) {
      await showAlert(cardModalTexts.saveFailed(boardFailure(failure)));
      savingNow.current = false;
      setSaving(false);
      return;
    }
    savingNow.current = false;
    setSaving(false);
    settle(draft);
    onSaved();
  };

  const addLabel = async (name: string): Promise<boolean> => {
    if (name.trim() === '' || labelRunning.current) return false;
    labelRunning.current = true;
    setLabelBusy(true);
    try {
      const answer = await workspaceApi.addCardLabel(card.id, name);
      const labelId = String(answer?.label_id ?? '');
      setLabels((current) => {
        if (current.some((label) => label.id === labelId)) return current;
        const known = boardLabels.find((label) => label.id === labelId);
        return [...current, known ?? { id: labelId, name, color: null }];
      });
      onLabelsChanged();
      return true;
    } catch (failure) {
      await showAlert(cardModalTexts.addLabelFailed(boardFailure(failure)));
      return false;
    } finally {
      labelRunning.current = false;
      setLabelBusy(false);
    }
  };

  const removeLabel = async (label: BoardLabel) => {
    try {
      await workspaceApi.removeCardLabel(card.id, label.id);
      setLabels((current) => current.filter((l) => l.id !== label.id));
    } catch (failure) {
      await showAlert(cardModalTexts.removeLabelFailed(boardFailure(failure)));
    }
  };

  const minutes = Number.isFinite(card.minutes) ? card.minutes : 0;

  return (
    <div
      ref={layerRef}
      className="fixed inset-0 flex items-center justify-center p-4"
      style={{ zIndex: 100, background: 'color-mix(in srgb, var(--color-neutral-900) 72%, transparent)', backdropFilter: 'blur(4px)' }}
      // Only a press and a release both on the backdrop close the editor: a text selection that
      // ends over it is not a click on it.
      onPointerDown={(e) => {
        pressedBackdrop.current = e.target === e.currentTarget;
      }}
      onClick={(e) => {
        const fromBackdrop = pressedBackdrop.current && e.target === e.currentTarget;
        pressedBackdrop.current = false;
        if (fromBackdrop) void leave(onClose);
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={cutTitle(card.title).shown}
        className="n-corners relative flex w-full flex-col overflow-y-auto"
        style={{
          maxWidth: 672,
          maxHeight: '90vh',
          padding: 20,
          gap: 16,
          borderRadius: 'var(--radius-lg)',
          background: 'var(--color-surface)',
          boxShadow: '0 0 0 1px var(--color-accent-600), 0 24px 64px color-mix(in srgb, black 60%, transparent)',
        }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-3">
          <textarea
            aria-label="Título"
            rows={titleRows(draft.title)}
            value={draft.title}
            onChange={(e) => change({ title: singleLine(e.target.value) })}
            className="flex-1 resize-none bg-transparent outline-none"
            style={{ fontSize: 15, fontWeight: 500, color: 'var(--color-text)', border: 0, borderBottom: '1px solid var(--color-divider)', padding: '4px 0' }}
          />
          <button type="button" aria-label="Fechar" className="n-btn n-btn-ghost" style={{ padding: '0 8px' }} onClick={() => void leave(onClose)}>
            <XIcon size={16} aria-hidden="true" />
          </button>
        </div>

        <div className="grid gap-4 sm:grid-cols-2">
          <div role="group" aria-label="Dificuldade (energia)">
            <SectionTitle>Dificuldade (energia)</SectionTitle>
            <div className="flex flex-wrap gap-1.5">
              {DIFFICULTY_SCALE.map((value) => (
                <button
                  key={value}
                  type="button"
                  aria-pressed={draft.difficulty === value}
                  className="n-btn"
                  style={{ width: 32, height: 32, minHeight: 32, padding: 0, fontSize: 12, ...(draft.difficulty === value ? DIFFICULTY_CHOSEN : {}) }}
                  onClick={() => change({ difficulty: value })}
                >
                  {value}
                </button>
              ))}
            </div>
          </div>
          <div>
            <SectionTitle>Deadline</SectionTitle>
            <div className="flex flex-wrap items-center gap-2">
              <input
                type="date"
                aria-label="Deadline"
                value={draft.due}
                onChange={(e) => change({ due: e.target.value })}
                className="n-input"
                style={{ colorScheme: 'dark', minHeight: 32 }}
              />
              {draft.due !== '' && (
                <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 32, fontSize: 12 }} onClick={() => change({ due: '' })}>
                  limpar
                </button>
              )}
              <span style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>23:59 BRT</span>
            </div>
          </div>
        </div>

        <div>
          <SectionTitle>Etiquetas</SectionTitle>
          <div className="mb-2 flex flex-wrap items-center gap-1.5">
            {labels.length === 0 ? (
              <span style={{ fontSize: 12, color: 'var(--color-neutral-500)' }}>nenhuma</span>
            ) : (
              labels.map((label) => (
                <span key={label.id} style={{ ...BOARD_CHIP_STYLE, paddingRight: 2 }}>
                  {label.name}
                  <button
                    type="button"
                    aria-label={cardModalTexts.removeLabel(label.name)}
                    className="inline-flex items-center justify-center"
                    style={{ minHeight: 16, minWidth: 16, border: 0, background: 'transparent', color: 'inherit', padding: 0 }}
                    onClick={() => void removeLabel(label)}
                  >
                    <XIcon size={10} aria-hidden="true" />
                  </button>
                </span>
              ))
            )}
          </div>
          <LabelCombobox labels={boardLabels} selected={labels} onSelect={addLabel} onRefresh={onRefreshLabels} busy={labelBusy} />
        </div>

        <div>
          <div className="flex items-center justify-between">
            <SectionTitle>Descrição</SectionTitle>
            {draft.desc !== '' && (
              <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 28, fontSize: 11, padding: '0 8px' }} onClick={() => setEditingDesc((e) => !e)}>
                {editingDesc ? 'Visualizar' : 'Editar'}
              </button>
            )}
          </div>
          {editingDesc ? (
            <textarea
              aria-label="Descrição"
              rows={10}
              autoFocus={hadDescription}
              value={draft.desc}
              onChange={(e) => change({ desc: e.target.value })}
              className="n-input w-full"
              style={{ minHeight: 200, fontSize: 13, padding: 10, resize: 'vertical' }}
            />
          ) : (
            <div
              className="overflow-y-auto"
              style={{ maxHeight: 320, padding: 12, borderRadius: 'var(--radius-md)', background: 'var(--color-bg)', boxShadow: '0 0 0 1px var(--color-divider)' }}
            >
              <MessageRenderer content={draft.desc} />
            </div>
          )}
        </div>

        {minutes > 0 && (
          <p className="flex items-center gap-1.5" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <CrosshairIcon size={13} aria-hidden="true" /> Tempo investido: {fmtMinutes(minutes)} (preservado ao salvar)
          </p>
        )}

        <div className="flex flex-wrap items-center gap-2">
          <button type="button" className="n-btn n-btn-danger" onClick={() => onArchive(card)}>
            <ArchiveIcon size={14} aria-hidden="true" /> Arquivar
          </button>
          {!done && (
            <>
              <button type="button" className="n-btn" onClick={() => onStartHunt(card)}>
                <CrosshairIcon size={14} aria-hidden="true" /> Sessão de foco
              </button>
              <button
                type="button"
                className="n-btn"
                title={cardModalTexts.completeTitle}
                style={{ borderColor: 'color-mix(in srgb, var(--ok) 45%, transparent)', color: 'var(--ok-text)' }}
                disabled={moving}
                onClick={() => onComplete(card)}
              >
                <CheckCircleIcon size={14} aria-hidden="true" /> Concluir
              </button>
            </>
          )}
          <button type="button" className="n-btn n-btn-primary ml-auto" disabled={saving} onClick={() => void save()}>
            {saving ? <Spinner size={14} tone="current" /> : <PencilIcon size={14} aria-hidden="true" />} Salvar
          </button>
        </div>
      </div>
    </div>
  );
}
