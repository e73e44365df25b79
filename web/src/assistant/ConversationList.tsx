import { ChatCircle, Crosshair, PencilSimple, Plus, PushPin, Trash } from '@phosphor-icons/react';
import { useState, type KeyboardEvent } from 'react';
import { ShownTitle } from '../core/ShownText';
import type { ChatSession } from './conversationStore';
import { LmsSessionPanel } from './LmsSessionPanel';

const PINNED_HINT = 'Contexto permanente: o que você escreve aqui vira diretriz para todo o Sistema';
const pad2 = (n: number) => String(n).padStart(2, '0');

/** Hours and minutes for today, else day and month. */
export function conversationTime(updatedAt: number, now: number = Date.now()): string {
  const at = new Date(Number.isFinite(updatedAt) ? updatedAt : 0);
  const today = new Date(now);
  const sameDay = at.getFullYear() === today.getFullYear() && at.getMonth() === today.getMonth() && at.getDate() === today.getDate();
  return sameDay ? `${pad2(at.getHours())}:${pad2(at.getMinutes())}` : `${pad2(at.getDate())}/${pad2(at.getMonth() + 1)}`;
}

export interface ConversationListItemProps {
  session: ChatSession;
  pinned: boolean;
  active: boolean;
  running: boolean;
  onSelect: (id: string) => void;
  onRename: (id: string, title: string) => void;
  onDelete: (id: string) => void;
}

export function ConversationListItem({ session, pinned, active, running, onSelect, onRename, onDelete }: ConversationListItemProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const Icon = pinned ? PushPin : session.mestre ? Crosshair : ChatCircle;

  const save = () => {
    if (editing === null) return;
    const text = editing.trim();
    setEditing(null);
    if (text !== '' && text !== session.title) onRename(session.id, text);
  };
  const onEditKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      save();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      setEditing(null);
    }
  };
  const choose = () => {
    if (!running) onSelect(session.id);
  };

  return (
    <li
      className="group flex items-center gap-2"
      data-conversation={session.id}
      aria-current={active ? 'true' : undefined}
      style={{
        padding: '6px 8px',
        borderRadius: 'var(--radius-md, 8px)',
        background: active ? 'color-mix(in srgb, var(--color-accent) 16%, transparent)' : undefined,
        opacity: running ? 0.55 : 1,
      }}
    >
      <Icon size={16} weight={pinned ? 'fill' : 'regular'} aria-hidden="true" style={{ flexShrink: 0 }} />
      {editing !== null ? (
        <input
          className="n-input min-w-0 flex-1"
          aria-label="Novo título"
          value={editing}
          autoFocus
          onChange={(e) => setEditing(e.target.value)}
          onKeyDown={onEditKey}
          onBlur={save}
        />
      ) : (
        <button
          type="button"
          className="min-w-0 flex-1 text-left"
          title={pinned ? PINNED_HINT : session.title}
          disabled={running}
          onClick={choose}
          style={{ cursor: running ? 'default' : 'pointer' }}
        >
          <span className="block truncate" style={{ fontSize: 13, fontWeight: pinned ? 500 : 400 }}>
            <ShownTitle text={session.title} />
          </span>
          <span className="block truncate" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
            {session.mestre ? 'Modo Orientador · ' : ''}
            {conversationTime(session.updatedAt)}
          </span>
        </button>
      )}
      {!pinned && editing === null && (
        <span className="flex shrink-0 gap-1 opacity-0 group-hover:opacity-100 group-focus-within:opacity-100">
          <button type="button" title="Renomear" aria-label="Renomear" disabled={running} onClick={() => setEditing(session.title)}>
            <PencilSimple size={14} />
          </button>
          <button type="button" title="Apagar conversa" aria-label="Apagar conversa" disabled={running} onClick={() => onDelete(session.id)}>
            <Trash size={14} />
          </button>
        </span>
      )}
    </li>
  );
}

export interface ConversationListProps {
  sessions: ChatSession[];
  activeId: string;
  running: boolean;
  isPinned: (id: string) => boolean;
  onNew: () => void;
  onSelect: (id: string) => void;
  onRename: (id: string, title: string) => void;
  onDelete: (id: string) => void;
}

export function ConversationList({ sessions, activeId, running, isPinned, onNew, onSelect, onRename, onDelete }: ConversationListProps) {
  return (
    <nav aria-label="Conversas" className="flex h-full min-h-0 flex-col gap-2">
      <button type="button" className="n-btn n-btn-outline" disabled={running} onClick={onNew}>
        <Plus size={14} aria-hidden="true" /> Nova conversa
      </button>
      <ul className="flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto">
        {sessions.map((s) => (
          <ConversationListItem
            key={s.id}
            session={s}
            pinned={isPinned(s.id)}
            active={s.id === activeId}
            running={running}
            onSelect={onSelect}
            onRename={onRename}
            onDelete={onDelete}
          />
        ))}
      </ul>
      <LmsSessionPanel />
    </nav>
  );
}
