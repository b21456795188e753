-- OpenProject's tables `enumerations` (time-entry activities, among other kinds) and
-- `custom_options` (the allowed values of list custom fields) as a current OpenProject database
-- has them: bigint ids from sequences, the same defaults, NOT NULL constraints and indexes.
-- Only the two tables that werkmolch-cli reads and writes are created.

CREATE EXTENSION IF NOT EXISTS pg_trgm;  -- for index_custom_options_on_value (gin_trgm_ops)

CREATE TABLE public.enumerations (
    id bigint NOT NULL,
    name character varying DEFAULT ''::character varying NOT NULL,
    "position" integer DEFAULT 1,
    is_default boolean DEFAULT false NOT NULL,
    type character varying,
    active boolean DEFAULT true NOT NULL,
    project_id bigint,
    parent_id bigint,
    created_at timestamp with time zone NOT NULL,
    updated_at timestamp with time zone NOT NULL,
    color_id bigint
);

CREATE SEQUENCE public.enumerations_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;

ALTER SEQUENCE public.enumerations_id_seq OWNED BY public.enumerations.id;

ALTER TABLE ONLY public.enumerations ALTER COLUMN id SET DEFAULT nextval('public.enumerations_id_seq'::regclass);

ALTER TABLE ONLY public.enumerations
    ADD CONSTRAINT enumerations_pkey PRIMARY KEY (id);

CREATE INDEX index_enumerations_on_color_id ON public.enumerations USING btree (color_id);
CREATE INDEX index_enumerations_on_id_and_type ON public.enumerations USING btree (id, type);
CREATE INDEX index_enumerations_on_project_id ON public.enumerations USING btree (project_id);

CREATE TABLE public.custom_options (
    id bigint NOT NULL,
    custom_field_id bigint,
    "position" integer,
    default_value boolean,
    value text,
    created_at timestamp with time zone,
    updated_at timestamp with time zone
);

CREATE SEQUENCE public.custom_options_id_seq
    START WITH 1
    INCREMENT BY 1
    NO MINVALUE
    NO MAXVALUE
    CACHE 1;

ALTER SEQUENCE public.custom_options_id_seq OWNED BY public.custom_options.id;

ALTER TABLE ONLY public.custom_options ALTER COLUMN id SET DEFAULT nextval('public.custom_options_id_seq'::regclass);

ALTER TABLE ONLY public.custom_options
    ADD CONSTRAINT custom_options_pkey PRIMARY KEY (id);

CREATE INDEX index_custom_options_on_custom_field_id ON public.custom_options USING btree (custom_field_id);
CREATE INDEX index_custom_options_on_value ON public.custom_options USING gin (value gin_trgm_ops);
